#pragma once

// Reads a road-name address file line by line as CP949 bytes, whatever its encoding.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace orvel::zipimport
{

/// A postal service address file opened for streaming. Recent files are UTF-8 with a
/// byte-order mark, older ones CP949: the encoding is told by the mark, else by whether
/// the file's first 64 KiB are valid UTF-8. Every line comes back as CP949 bytes.
class RoadFile
{
public:
    enum class Encoding { Utf8, Cp949 };

    /// Opens the file; false with the reason when it cannot be read.
    bool open(const QString& path, QString* error);
    Encoding encoding() const { return m_encoding; }
    bool hasByteOrderMark() const { return m_bom; }

    /// Reads the next line (line ends removed) into `cp949`. Returns false at the end.
    /// `problem` is set, and `cp949` left empty, for a line that cannot be CP949: bytes
    /// that are not of the file's encoding, or text CP949 has no form for.
    bool next(QByteArray* cp949, QString* problem);
    /// Number of the line last read, from 1.
    qint64 lineNumber() const { return m_line; }
    /// How far into the file reading is, 0 to 1.
    double progress() const;

private:
    QFile m_file;
    Encoding m_encoding = Encoding::Cp949;
    bool m_bom = false;
    qint64 m_line = 0;
};

} // namespace orvel::zipimport
