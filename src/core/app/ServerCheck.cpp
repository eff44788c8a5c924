/*
 * Checks at start which listed servers respond and builds the texts that offer offline work.
 * CheckVelorACURLs takes the probe as a parameter, so httpStatusProbe can be replaced by another
 * source of statuses; its result is meant for offlineQuestion.
 */
#include "core/app/ServerCheck.h"

#include "core/http/HttpExchange.h"

#include <QFile>
#include <QStringList>

namespace tessaly {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool answers(int status) {
    return status == 200 || status == 302;
}

}  // namespace

QString CheckVelorACURLs(const QString& listFile, const StatusProbe& probe) {
    QFile list(listFile);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    const QStringList lines = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'));
    QString unreachable;
    // Blank lines are skipped but still counted, so the number points into the file: with an
    // address, a blank line and a second address that fails, the report says "Servidor #2".
    for (int line = 0; line < lines.size(); ++line) {
        QString address = lines[line].trimmed();
        if (address.isEmpty()) continue;
        if (!address.contains(QLatin1String("http://"), Qt::CaseInsensitive) &&
            !address.contains(QLatin1String("https://"), Qt::CaseInsensitive))
            address.prepend(QStringLiteral("http://"));
        // The second probe runs only when the first gave neither accepted status, so one passing
        // failure does not list a server.
        if (answers(probe(address)) || answers(probe(address))) continue;
        unreachable += QStringLiteral("  - Servidor #") + QString::number(line) + kCrLf;
    }
    // Removes the last line break and also the two leading spaces of the first entry, which
    // offlineQuestion puts back.
    return unreachable.trimmed();
}

StatusProbe httpStatusProbe(const QString& caFile) {
    // The path is copied into the function, which may therefore outlive the argument.
    return [caFile](const QString& url) {
        THttpRequest request;
        request.url = url;
        request.userAgent = QStringLiteral("InetURL:/1.0");
        request.proxy.kind = TProxyRoute::Kind::System;
        request.caFile = caFile;
        request.timeoutSeconds = 20;
        request.connectTimeoutSeconds = 10;
        request.maxResponseBytes = 1024 * 1024;
        const THttpResponse response = performHttp(request);
        // A failed transport becomes 0, a value answers refuses, so it counts as unreachable.
        return response.transportFailed() ? 0 : response.resultCode;
    };
}

QString offlineQuestion(const QString& unreachable) {
    return QStringList{
        QStringLiteral("No se ha podido realizar una conexión con los siguientes servidores de Velor AC: "),
        QStringLiteral("  ") + unreachable,
        QString(),
        QStringLiteral("Por favor chequee los siguientes aspectos y reinicie la aplicación:"),
        QStringLiteral("  -Conexión a internet."),
        QStringLiteral("  -Configuración del corta fuegos."),
        QStringLiteral("  -Configuración del antivirus."),
        QString(),
        QStringLiteral("¿Desea continuar en el modo \"Fuera de línea\"?")}
        .join(kCrLf);
}

QString offlineReminder() {
    return QStringList{QStringLiteral("Le recordamos que en el modo:"), QStringLiteral(" \"Fuera de línea\""),
                       QStringLiteral(" no podrá enviar inmediatamente solicitudes al servidor.")}
        .join(kCrLf);
}

}  // namespace tessaly
