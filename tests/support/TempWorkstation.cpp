/*
 * Reads and writes named files in a temporary folder, either plain or enciphered with the same
 * pass phrase the constructor puts in extended.properties.
 */
#include "support/TempWorkstation.h"

#include "core/crypto/FileCipher.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tessaly::test {

TempWorkstation::TempWorkstation(bool withProperties) {
    if (withProperties)
        writePlain(QStringLiteral("extended.properties"), "# test\nextended=" + kPassPhrase.toUtf8() + "\n");
}

QString TempWorkstation::path(const QString& name) const {
    return name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
}

void TempWorkstation::writePlain(const QString& name, const QByteArray& content) const {
    QFile file(path(name));
    // A failed ASSERT_TRUE returns from this function only, so the caller carries on without the
    // file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void TempWorkstation::writeEnciphered(const QString& name, const QByteArray& content) const {
    ASSERT_TRUE(encriptFile2(content, path(name), kPassPhrase));
}

QByteArray TempWorkstation::readPlain(const QString& name) const {
    QFile file(path(name));
    // A file that cannot be opened reads as empty, just like an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray TempWorkstation::readDeciphered(const QString& name) const {
    // Content that does not decipher also comes back empty.
    return filecipher::decipher(readPlain(name), kPassPhrase).value_or(QByteArray());
}

}  // namespace tessaly::test
