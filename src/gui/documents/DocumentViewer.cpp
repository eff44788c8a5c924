/*
 * Shows a filled document in a modal window and lets the operator print or save it. The viewer
 * keeps its own copy of the document, and printing and saving lay out that HTML afresh instead of
 * using the text on screen. Both ways of printing end in printOn(), which applies the copies box,
 * while saving goes through the static saveAs(), where the path alone decides the format.
 * DialogDocumentViewer wraps all this in one blocking call.
 */
#include "gui/documents/DocumentViewer.h"

#include "core/shared/Cp1252.h"
#include "core/shared/PrivateFile.h"
#include "render/DocumentPages.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tessaly {
namespace {

// The browser of the viewer reads images the way the printed pages do.
class ResourceBrowser : public QTextBrowser {
public:
    ResourceBrowser(RemoteImageFetcher images, QUrl base, QWidget* parent)
        : QTextBrowser(parent), m_images(std::move(images)), m_base(std::move(base)) {}
    QVariant loadResource(int type, const QUrl& name) override {
        // A relative source is first resolved against the document's base address: with a base
        // ending in "docs/a.htm", "img/x.png" becomes "docs/img/x.png". Absolute names, and all
        // names when there is no valid base, are passed on as they are.
        return documentResource(type, name.isRelative() && m_base.isValid() ? m_base.resolved(name) : name, m_images);
    }

private:
    RemoteImageFetcher m_images;
    QUrl m_base;
};

}  // namespace

DocumentViewer::DocumentViewer(const TViewedDocument& document, QWidget* parent)
    : QDialog(parent), m_document(document) {
    setObjectName(QStringLiteral("TFVisualizar"));
    setWindowTitle(document.title);
    m_view = new ResourceBrowser(document.images, document.baseAddress, this);
    m_view->setObjectName(QStringLiteral("WebBrowser"));
    m_view->setHtml(document.html);
    m_copies = new QLineEdit(QString::number(document.copies), this);
    m_copies->setObjectName(QStringLiteral("edCopias"));
    m_copies->setMaximumWidth(60);
    m_defaultPrinter = new QCheckBox(tr("Imprimir con Impresora por defecto del sistema"), this);
    m_defaultPrinter->setObjectName(QStringLiteral("chkImpresoraDefecto"));
    auto* printButton = new QPushButton(tr("&Imprimir"), this);
    printButton->setObjectName(QStringLiteral("btImprimir"));
    auto* saveButton = new QPushButton(tr("Guardar Como .."), this);
    saveButton->setObjectName(QStringLiteral("btGuardarComo"));
    auto* closeButton = new QPushButton(tr("&Cerrar"), this);
    closeButton->setObjectName(QStringLiteral("btCerrar"));
    connect(printButton, &QPushButton::clicked, this, &DocumentViewer::print);
    connect(saveButton, &QPushButton::clicked, this, &DocumentViewer::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* bar = new QHBoxLayout;
    auto* copiesLabel = new QLabel(tr("C&opias:"), this);
    copiesLabel->setBuddy(m_copies);
    bar->addWidget(copiesLabel);
    bar->addWidget(m_copies);
    bar->addWidget(m_defaultPrinter);
    bar->addStretch();
    bar->addWidget(printButton);
    bar->addWidget(saveButton);
    bar->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(bar);
    // Never larger than the screen it opens on: its buttons stay within reach on a small screen.
    const QScreen* shown = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // At most 95 % of the free screen area, each side bounded on its own: with 1366 x 728
    // available the limit is 1298 x 692, so the window opens at 900 x 692.
    resize(shown ? QSize(900, 760).boundedTo(shown->availableGeometry().size() * 0.95) : QSize(900, 760));
    // Comes after the resize, so leaving the maximised state returns to the size set above.
    if (document.maximised) setWindowState(windowState() | Qt::WindowMaximized);
}

// Falls back to one copy for anything that is not a positive whole number: " 3 " gives 3, while
// "", "abc", "0" and "-2" give 1.
int DocumentViewer::copies() const {
    bool number = false;
    const int count = m_copies->text().trimmed().toInt(&number);
    return number && count > 0 ? count : 1;
}

// With the box ticked the printer stays as constructed, which is the system's default one.
// Otherwise the print dialog configures it, and cancelling prints nothing.
void DocumentViewer::print() {
    QPrinter printer(QPrinter::HighResolution);
    if (!m_defaultPrinter->isChecked()) {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted) return;
    }
    printOn(printer);
}

void DocumentViewer::printOn(QPrinter& printer) {
    // Set after the print dialog has closed, so the copies box overrides a count chosen there.
    printer.setCopyCount(copies());
    DocumentPages(m_document.html, m_document.images).printOn(printer);
}

bool DocumentViewer::saveAs(const QString& html, const QString& path, const RemoteImageFetcher& images) {
    // The ending is compared without regard to case, so "ACTA.PDF" is a PDF too; a path with any
    // other ending gets the HTML bytes.
    const QByteArray bytes = path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
                                 ? DocumentPages(html, images).toPdf()
                                 : cp1252::fromUnicode(html);
    return writePrivateFile(path, bytes);
}

void DocumentViewer::save() {
    const QString pdf = tr("PDF File (*.pdf)");
    QString filter = pdf;
    const QString start = QDir(m_document.folder).filePath(m_document.saveAsName);
    QString path = QFileDialog::getSaveFileName(
        this, tr("Guardar Como .."), start, pdf + QStringLiteral(";;") + tr("HTM-HTML files (*.htm *.html)"), &filter);
    if (path.isEmpty()) return;
    // The chosen filter matters just for a name typed without a suffix: "acta" under the PDF
    // filter becomes "acta.pdf". "acta.html" keeps its suffix under either filter and is therefore
    // written as HTML.
    if (QFileInfo(path).suffix().isEmpty()) path += filter == pdf ? QStringLiteral(".pdf") : QStringLiteral(".html");
    if (!saveAs(m_document.html, path, m_document.images))
        QMessageBox::critical(this, windowTitle(), tr("Se ha producido un error al generar el documento PDF."));
}

void DialogDocumentViewer::show(const TViewedDocument& document) {
    // The viewer lives on the stack, and exec() returns when the operator closes it.
    DocumentViewer viewer(document, m_parent);
    viewer.exec();
}

}  // namespace tessaly
