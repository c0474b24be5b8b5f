#pragma once

// The preview's "send by e-mail" form: addresses, text, attachment format and mail server.

#include "report/mail/MailSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace orvel::report
{

struct PreparedReport;

/// Asks for the addresses, subject, text, attachment format and server, exports the report
/// into memory and sends it, the transfer on a worker thread behind a cancellable progress
/// dialog. The choices are remembered after a successful send (the password only in memory,
/// and only when the user ticks the box).
class MailDialog : public QDialog
{
    Q_OBJECT

public:
    MailDialog(const PreparedReport& report, MailSettings settings, QWidget* parent = nullptr);

    /// Shows the form for report and sends on 보내기 (settings in the user's ini file).
    static void sendReport(const PreparedReport& report, QWidget* parent);

    /// Exports and sends what the form holds; false (after telling the user, unless they
    /// stopped it) when it failed.
    bool send();

private:
    MailChoices choices() const;
    SmtpSettings server() const;
    void securityChosen();
    void showError(const QString& what, const QString& details);

    const PreparedReport& m_report;
    MailSettings m_settings;
    MailSecurity m_security = MailSecurity::None;
    QLineEdit *m_to, *m_cc, *m_subject, *m_host, *m_user, *m_password, *m_from;
    QPlainTextEdit* m_body;
    QComboBox *m_format, *m_securityBox;
    QSpinBox* m_port;
    QCheckBox *m_remember, *m_anyCertificate;
};

} // namespace orvel::report
