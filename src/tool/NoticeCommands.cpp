// notice: the authority's notices, as the start and "Consultar avisos" show them.

#include "core/app/AuthorityNotices.h"
#include "core/crypto/KCFCryptomanager.h"
#include "core/http/KCFTransceiverManager.h"
#include "core/settings/KCFSessionManager.h"
#include "tool/ToolContext.h"

#include <QFile>

namespace tessaly {
namespace {

// Days are typed here in the compact form: 20240301 is accepted, while 2024-03-01 is refused with
// the ToolError.
QDate dayArgument(const QString& text) {
    const QDate day = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    if (!day.isValid()) throw ToolError(QStringLiteral("a day is YYYYMMDD, not %1").arg(text));
    return day;
}

void printNotice(const TNotice& notice) {
    ToolContext::print(QStringLiteral("page=") + notice.page);
    ToolContext::print(QStringLiteral("title=") + notice.title);
}

int runNoticeCommand(ToolContext& context, const QStringList& arguments) {
    const QString verb = arguments.value(0);
    QStringList args = arguments.mid(1);
    const QString today = ToolContext::takeOption(args, QStringLiteral("--today"));
    const QString html = ToolContext::takeOption(args, QStringLiteral("--html"));
    KCFCryptomanager cipher;
    // notices is built on this transceiver, which in turn points to the cipher, so the three must
    // stay declared in this order.
    KCFTransceiverManager transceiver(&cipher, &context.settings());
    // --today replaces the system clock, which lets a run be repeated for a fixed day. A malformed
    // value throws here, before the verb is looked at.
    AuthorityNotices notices(context.settings(), context.serviceSettings().si_URL.url_avisos,
                             AuthorityNotices::through(transceiver),
                             today.isEmpty() ? QDate::currentDate() : dayArgument(today));
    if (verb == QLatin1String("check")) {
        // As at start: silent, whatever happens.
        ToolContext::expectArguments(args, 0, 0);
        const QDate day = today.isEmpty() ? QDate::currentDate() : dayArgument(today);
        // The second argument is what separates the two verbs: true asks for a silent lookup,
        // false is used by show. No notice prints nothing, and the status is 0 either way.
        if (const std::optional<TNotice> notice = notices.notice(day, true)) printNotice(*notice);
        return 0;
    }
    if (verb == QLatin1String("show")) {
        ToolContext::expectArguments(args, 1, 1);
        const QDate day = dayArgument(args[0]);
        const std::optional<TNotice> notice = notices.notice(day, false);
        // Unlike check, show treats a day without a notice as an error, because the operator asked
        // for that very day.
        if (!notice) throw ToolError(AuthorityNotices::noneMessage(day));
        printNotice(*notice);
        if (!html.isEmpty()) {
            QFile out(html);
            // The write is tried only if the file opened, and its byte count is compared with the
            // whole size, so a partial write counts as a failure. The page and title lines are
            // already out by then.
            if (!out.open(QIODevice::WriteOnly) || out.write(notice->html) != notice->html.size())
                throw ToolError(QStringLiteral("cannot write %1").arg(html));
        }
        return 0;
    }
    throw UsageError();
}

}  // namespace

const std::vector<ToolCommand>& noticeCommands() {
    static const std::vector<ToolCommand> commands = {
        {"notice", "notice check [--today YYYYMMDD] | notice show YYYYMMDD [--html OUT]", runNoticeCommand},
    };
    return commands;
}

}  // namespace tessaly
