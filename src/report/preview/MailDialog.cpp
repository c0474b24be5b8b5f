/*
 * Builds the mail form from the choices MailSettings loads, and on the send button runs send();
 * only a true result closes the dialog. send() first exports the prepared report into the mailer
 * on the GUI thread behind WorkProgress. It then runs the SMTP transfer on a QThread while a local
 * event loop keeps a window-modal progress dialog responsive; percentages come back through queued
 * calls, and cancel reaches the sender. After a successful send the password is remembered or
 * forgotten according to the check box, and the choices, without the password, are saved.
 * m_security holds the previous security mode so securityChosen can tell whether the port still
 * has that mode's default.
 */
#include "report/preview/MailDialog.h"

#include "platform/LastResort.h"
#include "platform/MsgBox.h"
#include "report/export/ReportExport.h"
#include "report/mail/ReportMailer.h"
#include "report/prepared/PreparedReport.h"
#include "report/preview/WorkProgress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

namespace orvel::report
{

namespace
{

// Creates a line edit with the given parent, object name and initial text.
QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& text)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

} // namespace

MailDialog::MailDialog(const PreparedReport& report, MailSettings settings, QWidget* parent)
    : QDialog(parent), m_report(report), m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("mailDialog"));
    setWindowTitle(QStringLiteral("전자우편으로 보내기"));
    const MailChoices last = m_settings.load();
    // Seeded from the loaded choices before the combo box is connected, so the first
    // securityChosen compares the port with the loaded mode's default.
    m_security = last.server.security;

    m_to = lineEdit(this, "mailTo", last.to);
    m_to->setPlaceholderText(QStringLiteral("주소가 여럿이면 쉼표로 구분"));
    m_cc = lineEdit(this, "mailCc", last.cc);
    m_subject = lineEdit(this, "mailSubject", report.title);
    m_body = new QPlainTextEdit(this);
    m_body->setObjectName(QStringLiteral("mailBody"));
    m_body->setTabChangesFocus(true);
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("mailFormat"));
    for (const QString& ext : ReportExport::extensions())
        if (auto exporter = ReportExport::forExtension(ext))
            m_format->addItem(QStringLiteral("%1 (.%2)").arg(exporter->name(), ext), ext);
    const int format = m_format->findData(last.format);
    // Uses the remembered format if it is still offered, otherwise pdf, and the first entry when
    // pdf is missing too.
    m_format->setCurrentIndex(format >= 0 ? format : std::max(0, m_format->findData("pdf")));
    m_format->setToolTip(QStringLiteral("PNG, JPEG, BMP, GIF 그림 형식은 첫 쪽만 보냅니다. "
                                        "모든 쪽을 보내려면 PDF를 고르십시오."));

    m_host = lineEdit(this, "mailHost", last.server.host);
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("mailPort"));
    m_port->setRange(1, 65535);
    m_port->setValue(last.server.port);
    m_securityBox = new QComboBox(this);
    m_securityBox->setObjectName(QStringLiteral("mailSecurity"));
    m_securityBox->addItem(QStringLiteral("없음"), int(MailSecurity::None));
    m_securityBox->addItem(QStringLiteral("STARTTLS"), int(MailSecurity::StartTls));
    m_securityBox->addItem(QStringLiteral("SSL/TLS"), int(MailSecurity::Tls));
    m_securityBox->setCurrentIndex(m_securityBox->findData(int(m_security)));
    connect(m_securityBox, &QComboBox::currentIndexChanged, this, &MailDialog::securityChosen);
    m_anyCertificate = new QCheckBox(QStringLiteral("인증서 확인 안 함 (자체 서명 인증서)"), this);
    m_anyCertificate->setObjectName(QStringLiteral("mailAnyCertificate"));
    m_anyCertificate->setChecked(last.server.acceptAnyCertificate);
    m_user = lineEdit(this, "mailUser", last.server.user);
    m_user->setPlaceholderText(QStringLiteral("인증이 없으면 비워 둠"));
    // Looked up with the trimmed host and user, matching what server() later passes to
    // rememberPassword.
    m_password = lineEdit(
        this, "mailPassword",
        MailSettings::rememberedPassword(last.server.host.trimmed(), last.server.user.trimmed()));
    m_password->setEchoMode(QLineEdit::Password);
    m_remember = new QCheckBox(QStringLiteral("이번 실행 동안 비밀번호 기억"), this);
    m_remember->setObjectName(QStringLiteral("mailRemember"));
    // Ticked from the start only when a remembered password was found.
    m_remember->setChecked(!m_password->text().isEmpty());
    m_remember->setToolTip(QStringLiteral("비밀번호는 파일에 저장하지 않습니다. 프로그램을 끝낼 "
                                          "때까지 메모리에만 보관합니다."));
    m_from = lineEdit(this, "mailFrom", last.from);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("받는 사람(&T):"), m_to);
    form->addRow(QStringLiteral("참조(&C):"), m_cc);
    form->addRow(QStringLiteral("제목(&S):"), m_subject);
    form->addRow(QStringLiteral("내용(&B):"), m_body);
    form->addRow(QStringLiteral("첨부 형식(&A):"), m_format);
    form->addRow(QStringLiteral("보내는 사람(&F):"), m_from);
    form->addRow(QStringLiteral("서버(&H):"), m_host);
    form->addRow(QStringLiteral("포트(&P):"), m_port);
    form->addRow(QStringLiteral("보안(&E):"), m_securityBox);
    form->addRow(QString(), m_anyCertificate);
    form->addRow(QStringLiteral("사용자(&U):"), m_user);
    form->addRow(QStringLiteral("비밀번호(&W):"), m_password);
    form->addRow(QString(), m_remember);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* sendButton = buttons->button(QDialogButtonBox::Ok);
    sendButton->setText(QStringLiteral("보내기"));
    sendButton->setObjectName(QStringLiteral("sendButton"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("취소"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    // send() runs inside guarded, and accept() follows only when send() returns true, so a failed
    // or cancelled send keeps the form open with its contents.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        guarded([this] {
            if (send())
                accept();
        });
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    (m_to->text().isEmpty() ? m_to : m_subject)->setFocus();
}

void MailDialog::sendReport(const PreparedReport& report, QWidget* parent)
{
    MailDialog dialog(report, MailSettings(), parent);
    dialog.exec();
}

void MailDialog::securityChosen()
{
    // The port is replaced only when it still equals the previous mode's default, so a port the
    // user typed survives. m_security is then updated, so the next change compares against this
    // mode.
    const auto chosen = MailSecurity(m_securityBox->currentData().toInt());
    // Proposes the usual port unless the user typed another one.
    if (m_port->value() == SmtpSettings::defaultPort(m_security))
        m_port->setValue(SmtpSettings::defaultPort(chosen));
    m_security = chosen;
}

SmtpSettings MailDialog::server() const
{
    SmtpSettings s;
    s.host = m_host->text().trimmed();
    s.port = m_port->value();
    s.security = MailSecurity(m_securityBox->currentData().toInt());
    s.user = m_user->text().trimmed();
    // Unlike the other fields, the password is not trimmed.
    s.password = m_password->text();
    s.acceptAnyCertificate = m_anyCertificate->isChecked();
    return s;
}

MailChoices MailDialog::choices() const
{
    MailChoices c;
    c.server = server();
    // Cleared so the choices handed to save() never carry the password.
    c.server.password.clear();
    c.from = m_from->text().trimmed();
    c.to = m_to->text().trimmed();
    c.cc = m_cc->text().trimmed();
    c.format = m_format->currentData().toString();
    return c;
}

void MailDialog::showError(const QString& what, const QString& details)
{
    MsgBox::show(this, windowTitle(),
                 details.isEmpty() ? what : what + QStringLiteral("\n\n") + details, 0);
}

bool MailDialog::send()
{
    const SmtpSettings settings = server();
    if (settings.host.isEmpty()) {
        showError(QStringLiteral("메일 서버를 입력하십시오."), {});
        m_host->setFocus();
        return false;
    }
    // The letter gets the raw address texts, untrimmed.
    const MailLetter letter{m_from->text(), m_to->text(), m_cc->text(), m_subject->text(),
                            m_body->toPlainText()};
    ReportMailer mailer;
    {
        // Scoped in a block so WorkProgress's lifetime ends before the transfer and its own
        // progress dialog start.
        WorkProgress progress(this, windowTitle(), QStringLiteral("%1쪽 내보내는 중입니다..."));
        const QString format = m_format->currentData().toString();
        // Each page count reported by prepare goes to progress.step, whose result is returned to
        // prepare. wasCancelled separates a user stop, which is not reported, from a real failure.
        if (!mailer.prepare(m_report, format, letter,
                            [&progress](int pages) { return progress.step(pages); })) {
            if (!mailer.wasCancelled())
                showError(QStringLiteral("메일을 준비하지 못했습니다."), mailer.errorString());
            return false;
        }
    }

    SmtpSender sender(settings);
    QProgressDialog progress(
        QStringLiteral("%1 서버로 메일을 보내는 중입니다...").arg(settings.host),
        QStringLiteral("취소"), 0, 100, this);
    progress.setObjectName(QStringLiteral("mailProgress"));
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // Neither auto-reset nor auto-close, so reaching 100 does not hide or reset the dialog; it is
    // hidden explicitly once the worker has ended.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // The queued update is invoked on shown.data() as its context and checks shown again before
    // use, so an update arriving after the dialog is gone does nothing.
    QPointer<QProgressDialog> shown(&progress);
    sender.setProgress([shown](qint64 sent, qint64 total) {
        // For example, 1500 of 6000 bytes gives 25, and a total of 0 gives 0. The product is
        // computed in qint64.
        const int percent = total > 0 ? int(sent * 100 / total) : 0;
        // Runs on the worker thread: the value goes to the dialog through its event queue.
        QMetaObject::invokeMethod(
            shown.data(),
            [shown, percent] {
                if (shown)
                    shown->setValue(percent);
            },
            Qt::QueuedConnection);
    });
    // canceled fires on the GUI thread while the worker is inside send. sender is captured by
    // reference, which holds because it outlives the wait() below.
    connect(&progress, &QProgressDialog::canceled, this, [&sender] { sender.cancel(); });

    bool sent = false;
    QEventLoop loop;
    // [&] captures sent, mailer and sender by reference. They outlive the thread because the loop
    // ends only on finished, and wait() runs before they go out of scope.
    QThread* worker = QThread::create([&] { sent = mailer.send(sender); });
    // Connected before start(). The quit is queued to the GUI thread, so a worker that ends before
    // loop.exec() still stops the loop once the loop runs.
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    progress.show();
    worker->start();
    loop.exec();
    // Waits until the thread has fully stopped before it is deleted.
    worker->wait();
    delete worker;
    progress.hide();

    if (!sent) {
        if (!mailer.wasCancelled())
            showError(QStringLiteral("메일을 보내지 못했습니다. 서버, 포트, 보안 방식과 "
                                     "사용자/비밀번호를 확인하십시오."),
                      mailer.errorString());
        return false;
    }
    // The password is kept only with the box ticked and a non-empty user; in every other case any
    // remembered password is dropped.
    if (m_remember->isChecked() && !settings.user.isEmpty())
        MailSettings::rememberPassword(settings.host, settings.user, settings.password);
    else
        MailSettings::forgetPassword();
    // Choices are saved only after a successful send.
    m_settings.save(choices());
    return true;
}

} // namespace orvel::report
