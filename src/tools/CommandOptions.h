#pragma once

#include <QStringList>
#include <utility>
#include <vector>

namespace orvel::tools
{

/// The options of one tool command: "--name value" pairs and "--flag" switches among the
/// positional arguments, kept in the order given. Options named repeatable may come more
/// than once; any other option given twice is an error.
class CommandOptions
{
public:
    struct Names {
        QStringList single;     // at most once, with a value
        QStringList repeatable; // any number of times, each with a value
        QStringList flags;      // at most once, without a value
    };

    static CommandOptions parse(const QStringList& args, const Names& names);

    /// Empty when the arguments fit the names.
    QString error() const { return m_error; }
    const QStringList& positional() const { return m_positional; }
    bool has(const QString& name) const;
    /// The value of a single option, fallback when it was not given.
    QString value(const QString& name, const QString& fallback = {}) const;
    /// The options among names, as (name, value) in the order given.
    std::vector<std::pair<QString, QString>> inOrder(const QStringList& names) const;

private:
    QStringList m_positional;
    std::vector<std::pair<QString, QString>> m_options; // flags have an empty value
    QString m_error;
};

} // namespace orvel::tools
