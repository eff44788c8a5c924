#include "ToolContext.h"

#include "app/StoredCountry.h"
#include "encriptacio/ExtendedProperties.h"

#include <QFile>

#include <cstdio>

namespace tessaly {

QString ToolContext::passPhrase() const {
    const auto passPhrase = loadConfigPassPhrase(m_workstation.extendedProperties());
    if (!passPhrase) throw ToolError(QStringLiteral("cannot read %1").arg(m_workstation.extendedProperties()));
    return *passPhrase;
}

QString ToolContext::storedCountry() const {
    return ReadStoredCountry(m_workstation.configuracionXml(), passPhrase()).value_or(QStringLiteral("es"));
}

QString ToolContext::takeOption(QStringList& args, const QString& option) {
    const qsizetype at = args.indexOf(option);
    if (at < 0) return {};
    if (at + 1 >= args.size()) throw ToolError(QStringLiteral("%1 needs a value").arg(option));
    const QString value = args[at + 1];
    args.remove(at, 2);
    return value;
}

void ToolContext::print(const QString& line) { writeRaw(line.toUtf8() + '\n'); }

void ToolContext::writeRaw(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

QByteArray ToolContext::readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw ToolError(QStringLiteral("cannot read %1").arg(path));
    return file.readAll();
}

void ToolContext::expectArguments(const QStringList& args, int count, int max, const char* usage) {
    if (args.size() < count || args.size() > max) throw ToolError(QStringLiteral("usage: tessaly-tool %1").arg(QLatin1String(usage)));
}

}  // namespace tessaly
