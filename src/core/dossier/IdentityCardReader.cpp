/*
 * Reads an identity card through an outside program and puts the holder's data into the dossier.
 * cardReaderProgram() builds the command from the settings, readIdentityCard() runs it, blocking
 * its caller until it ends or is stopped, and parseCardReaderOutput() turns the bytes into a
 * TCardIdentity. fillFromCard() writes the values into the fields cardFields() lists; they are
 * paired by index, so both must keep the order document, first surname, second surname, given
 * name.
 */
#include "core/dossier/IdentityCardReader.h"

#include "core/settings/SettingKeys.h"
#include "core/shared/Trace.h"
#include "core/store/DossierSchema.h"
#include "core/store/TDM.h"

#include <QDir>
#include <QProcess>

namespace tessaly {
namespace {

// Four short values and their separators; a reader that says more is not answering.
constexpr qint64 kMostOutput = 4096;

// Format characters, such as zero-width and direction marks, go too: they would be invisible in
// the field yet make the stored value differ.
QString cleaned(const QString& value) {
    QString kept;
    for (const QChar c : value)
        if (!c.isNonCharacter() && c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            kept.append(c);
    return kept.trimmed();
}

}  // namespace

std::optional<TCardHolder> cardHolderNamed(const QString& name) {
    if (name == QLatin1String("subscriber")) return TCardHolder::Subscriber;
    if (name == QLatin1String("representative")) return TCardHolder::Representative;
    if (name == QLatin1String("responsible")) return TCardHolder::Responsible;
    return std::nullopt;
}

std::optional<TCardIdentity> parseCardReaderOutput(const QByteArray& output) {
    const QString text = QString::fromUtf8(output).trimmed();
    if (text.isEmpty() || text == QLatin1String("0")) return std::nullopt;
    const QStringList values = text.split(QLatin1Char('|'));
    // "X1|GARCIA||ANA" splits into four values and passes with an empty second surname; with one
    // separator less it gives three and is refused. Only the document must not be empty.
    if (values.size() != 4) return std::nullopt;
    TCardIdentity identity{cleaned(values[0]), cleaned(values[1]), cleaned(values[2]), cleaned(values[3])};
    if (identity.document.isEmpty()) return std::nullopt;
    return identity;
}

TCardReaderProgram cardReaderProgram(ICFSessionManager& settings, const QString& programFolder) {
    const QDir folder(programFolder);
    // toInt() gives 0 for an empty or unreadable setting, which, like a negative one, falls back
    // to 120 seconds.
    const int seconds = readSetting(settings, SettingKey::CardReaderTimeout).toInt();
    return {readSetting(settings, SettingKey::CardReaderRuntime),
            folder.absoluteFilePath(readSetting(settings, SettingKey::CardReaderJar)), folder.absolutePath(),
            std::chrono::seconds(seconds > 0 ? seconds : 120)};
}

std::optional<TCardIdentity> readIdentityCard(const TCardReaderProgram& program) {
    QProcess reader;
    reader.setWorkingDirectory(program.folder);
    reader.setProcessChannelMode(QProcess::SeparateChannels);
    // Error output is discarded, so it neither mixes with the answer nor piles up unread.
    reader.setStandardErrorFile(QProcess::nullDevice());
    reader.start(program.runtime, {QStringLiteral("-jar"), program.jar});
    if (!reader.waitForStarted()) {
        trace(QStringLiteral("card reader: %1 did not start: %2").arg(program.runtime, reader.errorString()));
        return std::nullopt;
    }
    QByteArray output;
    // A steady clock, so a change of the system time neither stretches nor shortens the wait.
    const auto deadline = std::chrono::steady_clock::now() + program.timeout;
    while (reader.state() != QProcess::NotRunning) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || output.size() > kMostOutput) {
            trace(QStringLiteral("card reader: stopped (%1)")
                      .arg(left.count() <= 0 ? QStringLiteral("time-out") : QStringLiteral("too much output")));
            reader.kill();
            reader.waitForFinished();
            return std::nullopt;
        }
        // Waits at most 200 ms at a time, so the loop soon looks at the deadline and the size
        // again.
        reader.waitForReadyRead(int(std::min<qint64>(left.count(), 200)));
        // Reads up to one byte past the limit: 4097 bytes prove the answer too long, and output
        // never grows beyond that.
        output += reader.read(kMostOutput + 1 - output.size());
    }
    // Bytes that arrived as the process ended may still be buffered; without this read the end of
    // an answer could be lost.
    output += reader.read(kMostOutput + 1 - output.size());
    // A crash discards the answer; the exit code is not looked at.
    if (output.size() > kMostOutput || reader.exitStatus() != QProcess::NormalExit) return std::nullopt;
    return parseCardReaderOutput(output);
}

QStringList cardFields(TCardHolder holder) {
    switch (holder) {
        case TCardHolder::Subscriber:
            return {QStringLiteral("titular.NIFTitular"), QStringLiteral("titular.Apellido1"),
                    QStringLiteral("titular.Apellido2"), QStringLiteral("titular.Nombre")};
        case TCardHolder::Representative:
            return {QStringLiteral("extratitular.DocumentoRepresentante"),
                    QStringLiteral("extratitular.Apellido1Representante"),
                    QStringLiteral("extratitular.Apellido2Representante"),
                    QStringLiteral("extratitular.NombreRepresentante")};
        case TCardHolder::Responsible:
            return {QStringLiteral("extensiontitular.RESP_Documento"),
                    QStringLiteral("extensiontitular.RESP_Apellido1"),
                    QStringLiteral("extensiontitular.RESP_Apellido2"), QStringLiteral("extensiontitular.RESP_Nombre")};
    }
    return {};
}

void fillFromCard(TDM& tdm, TCardHolder holder, const TCardIdentity& identity) {
    const QStringList values = {identity.document, identity.surname1, identity.surname2, identity.givenName};
    const QStringList fields = cardFields(holder);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString table = fields[i].section(QLatin1Char('.'), 0, 0);
        const QString field = fields[i].section(QLatin1Char('.'), 1);
        const FieldDef& definition = dossierTable(table).field(field);
        // A width of 0 sets no limit and the value goes in whole; with a width of 11, a
        // 14-character document keeps its first 11.
        tdm.setField(table, field, definition.width > 0 ? values[i].left(definition.width) : values[i]);
    }
}

}  // namespace tessaly
