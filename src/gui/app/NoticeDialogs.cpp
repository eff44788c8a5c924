/*
 * Fetches the authority's notice for a day and shows it in a modal viewer. Both entry points go
 * through show: the one for today passes no operator, so a missing notice stays unreported, and
 * asks for the last-view check. A consultation takes the day from the calendar dialog, skips that
 * check and passes the operator so that a missing notice is reported.
 */
#include "gui/app/NoticeDialogs.h"

#include "core/app/ApplicationContext.h"
#include "core/app/AuthorityNotices.h"
#include "core/http/KCFTransceiverManager.h"
#include "core/shared/Cp1252.h"
#include "core/shared/IOperator.h"
#include "gui/documents/DocumentViewer.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace tessaly {
namespace notices {
namespace {

QString pageText(const QByteArray& bytes) {
    // The authority writes its pages in UTF-8 or, as older ones, in Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The error flag is known only once the decoder has run, so the text is made before hasError
    // is asked. One bad sequence sends the whole page to Windows-1252: a byte E9 followed by a
    // plain letter is "é" there but invalid in UTF-8.
    const QString text = utf8(bytes);
    return utf8.hasError() ? cp1252::toUnicode(bytes) : text;
}

void show(ApplicationContext& context, IOperator* op, const QDate& day, bool checkLastView, QWidget* parent) {
    KCFTransceiverManager transceiver(&context.cipher(), &context.settings());
    AuthorityNotices notices(context.settings(), context.environment().services.si_URL.url_avisos,
                             AuthorityNotices::through(transceiver));
    const std::optional<TNotice> notice = notices.notice(day, checkLastView);
    if (!notice) {
        if (op) op->ShowMessageOK(QStringLiteral("Tessaly"), AuthorityNotices::noneMessage(day));
        return;
    }
    TViewedDocument document;
    document.html = pageText(notice->html);
    document.title = notice->title;
    document.saveAsName = notice->saveAsName;
    document.baseAddress = QUrl(notice->address);
    // No scripts run in the viewer; its images come only from the notice's own folder.
    document.images = [&notices](const QUrl& address) {
        // No value becomes an empty byte array, so the viewer gets no bytes for that image.
        return notices.folderResource(address.toString()).value_or(QByteArray());
    };
    DocumentViewer viewer(document, parent);
    // exec blocks until the viewer is closed, which keeps notices alive for the images callback
    // that refers to it; a viewer that outlived this function would leave that reference dangling.
    viewer.exec();
}

}  // namespace

void showTodaysNotice(ApplicationContext& context, QWidget* parent) {
    show(context, nullptr, QDate::currentDate(), true, parent);
}

void consult(ApplicationContext& context, IOperator& op, QWidget* parent) {
    NoticeQueryDialog query(parent);
    // Cancel ends here, before anything is fetched.
    if (query.exec() != QDialog::Accepted) return;
    show(context, &op, query.chosenDay(), false, parent);
}

}  // namespace notices

NoticeQueryDialog::NoticeQueryDialog(QWidget* parent) : QDialog(parent), m_calendar(new QCalendarWidget(this)) {
    setObjectName(QStringLiteral("TFConsultaAvisos"));
    setWindowTitle(QStringLiteral("Consulta de avisos"));
    m_calendar->setObjectName(QStringLiteral("calAvisos"));
    m_calendar->setMaximumDate(QDate::currentDate());
    m_calendar->setSelectedDate(QDate::currentDate());
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* consult = buttons->addButton(QStringLiteral("Consultar"), QDialogButtonBox::AcceptRole);
    consult->setObjectName(QStringLiteral("btConsultar"));
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addWidget(buttons);
}

QDate NoticeQueryDialog::chosenDay() const {
    return m_calendar->selectedDate();
}

}  // namespace tessaly
