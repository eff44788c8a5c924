#include "tool/CommandRouting.h"

namespace tessaly {

const QStringList& storeToolCommandNames() {
    static const QStringList names = {
        QStringLiteral("config"),   QStringLiteral("settings"),   QStringLiteral("urls"),    QStringLiteral("text"),
        QStringLiteral("scramble"), QStringLiteral("unscramble"), QStringLiteral("hash"),    QStringLiteral("encode"),
        QStringLiteral("oid"),      QStringLiteral("store"),      QStringLiteral("dossier"), QStringLiteral("history")};
    return names;
}

QString executableFor(const QString& command) {
    return storeToolCommandNames().contains(command) ? QStringLiteral("tessaly-tool-store")
                                                     : QStringLiteral("tessaly-tool-full");
}

}  // namespace tessaly
