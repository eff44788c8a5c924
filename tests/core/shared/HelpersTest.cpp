/*
 * Checks the shared helpers for file names, folders and text. The folder tests work on real
 * temporary directories, because their results depend on hidden files, symbolic links and missing
 * paths. The text tests compare plain strings.
 */
#include "core/shared/FileHelpers.h"
#include "core/shared/TextHelpers.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// Creates an empty file. The ASSERT ends only this function, so the calling test goes on after a
// failure.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(FileNames, NormaliseMoveAndRename) {
    EXPECT_EQ(fu_NormalizaParaFichero(QStringLiteral("a:b/c*d")), QStringLiteral("a_b_c_d"));
    // Seven characters are replaced, the closing brace among them, while the opening brace is
    // kept.
    EXPECT_EQ(fu_NormalizaParaFichero(QStringLiteral("\\?|}\"><{x")), QStringLiteral("_______{x"));
    EXPECT_EQ(ChangeFilePath(QStringLiteral("/tmp/a/contrato.pdf"), QStringLiteral("/srv/b/")),
              QStringLiteral("/srv/b/contrato.pdf"));
    // A missing slash at the end of the folder is added.
    EXPECT_EQ(ChangeFilePath(QStringLiteral("contrato.pdf"), QStringLiteral("/srv/b")),
              QStringLiteral("/srv/b/contrato.pdf"));
    // The document type replaces the base name and the extension keeps its case; the third
    // argument leaves no trace in this result.
    EXPECT_EQ(ProcessDocumentNameFromDocumentType(QStringLiteral("/x/scan.JPG"), QStringLiteral("DNI"),
                                                  QStringLiteral("1-7")),
              QStringLiteral("DNI.JPG"));
    EXPECT_EQ(ProcessDocumentNameFromDocumentType(QStringLiteral("/x/scan"), QStringLiteral("DNI"), QString()),
              QStringLiteral("DNI"));
}

TEST(Folders, EmptinessAndPrintFolders) {
    QTemporaryDir dir;
    EXPECT_TRUE(IsDirEmpty(dir.path()));
    touch(dir.filePath(QStringLiteral(".hidden")));
    EXPECT_FALSE(IsDirEmpty(dir.path()));
    // A folder that does not exist is not reported as empty.
    EXPECT_FALSE(IsDirEmpty(dir.filePath(QStringLiteral("missing"))));

    // Asking for the path also creates the folders, as the next check shows.
    EXPECT_EQ(GetPathDefPDFDocumentacion(dir.path()), dir.path() + QStringLiteral("/impresos/docs/"));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("impresos/docs"))).exists());
}

TEST(Remove, DeletesTheTreeButNothingOutsideIt) {
    QTemporaryDir outside;
    touch(outside.filePath(QStringLiteral("keep.txt")));
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("peticion"));
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/bio/sub")));
    touch(target + QStringLiteral("/a.xml"));
    touch(target + QStringLiteral("/bio/sub/huella.bmp"));
    // A link to a folder outside the tree: following it while deleting would take keep.txt with
    // it.
    ASSERT_TRUE(QFile::link(outside.path(), target + QStringLiteral("/enlace")));

    EXPECT_TRUE(Remove(target));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(QStringLiteral("keep.txt")))) << "a link inside is not followed";

    const QString linkToOutside = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(outside.path(), linkToOutside));
    // A target that is itself a link is refused, whereas a link met inside the tree is just
    // removed with it.
    EXPECT_FALSE(Remove(linkToOutside));
    EXPECT_FALSE(Remove(QString()));
    EXPECT_FALSE(Remove(QStringLiteral("  ")));
    EXPECT_FALSE(Remove(QStringLiteral("/")));
    // Resolves to the root folder, so comparing the text with "/" alone would not catch it.
    EXPECT_FALSE(Remove(QStringLiteral("/tmp/..")));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(QStringLiteral("keep.txt"))));
}

TEST(ExtraerParrafo, RemovesTheParagraphWithTheId) {
    EXPECT_EQ(ExtraerParrafo(QStringLiteral("a<p id=\"x\">b</p>c"), QStringLiteral("x")), QStringLiteral("ac"));
    EXPECT_EQ(ExtraerParrafo(QStringLiteral("<p>uno</p><p class=\"up\" id=\"biometrico\">dos</p><p>tres</p>"),
                             QStringLiteral("biometrico")),
              QStringLiteral("<p>uno</p><p>tres</p>"));
    // With no paragraph of that id, or with one that is never closed as below, the text comes back
    // unchanged.
    EXPECT_EQ(ExtraerParrafo(QStringLiteral("a<p id=\"x\">b</p>c"), QStringLiteral("y")),
              QStringLiteral("a<p id=\"x\">b</p>c"));
    EXPECT_EQ(ExtraerParrafo(QStringLiteral("a<p id=\"x\">sin cierre"), QStringLiteral("x")),
              QStringLiteral("a<p id=\"x\">sin cierre"));
}

TEST(EliminarBlancos, TrimsBlanksAndControls) {
    // The control character at the end goes with the blanks, while the space between the words
    // stays.
    EXPECT_EQ(EliminarBlancos(QStringLiteral("\t  hola mundo \r\n\x01")), QStringLiteral("hola mundo"));
    EXPECT_EQ(EliminarBlancos(QStringLiteral(" \t ")), QString());
}

}  // namespace
}  // namespace tessaly
