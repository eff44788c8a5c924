/*
 * Applies the scrambler to single strings and whole files. Strings cross into Windows-1252 and
 * back because the scrambler works on bytes. The public file methods only settle the target name
 * and direction, then hand over to one shared routine that reads, transforms and writes. Each
 * operation builds its own scrambler from the type field, so nothing carries over between calls.
 */
#include "core/crypto/KCFCryptomanager.h"

#include "core/crypto/TEncriptacio.h"
#include "core/shared/Cp1252.h"
#include "core/shared/PrivateFile.h"
#include "core/shared/Trace.h"

#include <QFile>

namespace tessaly {

QString KCFCryptomanager::CryptString(const QString& text) {
    return cp1252::toUnicode(TEncriptacio(FEncryptionType).encrypt(cp1252::fromUnicode(text)));
}

QString KCFCryptomanager::DeCryptString(const QString& text) {
    return cp1252::toUnicode(TEncriptacio(FEncryptionType).decrypt(cp1252::fromUnicode(text)));
}

bool KCFCryptomanager::transformFile(const QString& source, const QString& target, Direction direction) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        trace(QStringLiteral("KCFCryptomanager: cannot read %1").arg(source));
        return false;
    }
    const TEncriptacio scrambler(FEncryptionType);
    const QByteArray bytes = in.readAll();
    // The whole result is built in memory before the target is written, so an unreadable source
    // leaves the target as it was.
    const QByteArray out = direction == Direction::Scramble ? scrambler.encrypt(bytes) : scrambler.decrypt(bytes);
    if (!writePrivateFile(target, out)) {
        trace(QStringLiteral("KCFCryptomanager: cannot write %1").arg(target));
        return false;
    }
    return true;
}

bool KCFCryptomanager::CryptFile(const QString& path) {
    // "a.xml" gives "a.xmlc", and the counterpart below chops that last character again without
    // checking that it is a "c".
    return transformFile(path, path + QLatin1Char('c'), Direction::Scramble);
}

bool KCFCryptomanager::DeCryptFile(const QString& path) {
    // Chopping a one-character path would leave an empty target name, so it is refused before any
    // file is opened.
    if (path.size() < 2) return false;
    return transformFile(path, path.chopped(1), Direction::Unscramble);
}

bool KCFCryptomanager::CryptFile_2(const QString& source, const QString& target) {
    return transformFile(source, target, Direction::Scramble);
}

bool KCFCryptomanager::DeCryptFile_2(const QString& source, const QString& target) {
    return transformFile(source, target, Direction::Unscramble);
}

}  // namespace tessaly
