#pragma once

#include "core/documents/TImprimirFormularios.h"

#include <QDialog>

class QCheckBox;
class QPrinter;
class QLineEdit;
class QTextBrowser;

namespace tessaly {

// The viewer of a filled document ("Visualizar"): shows it, prints it as many
// times as the copies box says (on the default printer, or through the print
// dialog), and saves it as PDF or HTML.
class DocumentViewer : public QDialog {
    Q_OBJECT
public:
    explicit DocumentViewer(const TViewedDocument& document, QWidget* parent = nullptr);

    // Writes the document to PATH: PDF when it ends in ".pdf", else the HTML as Windows-1252 bytes.
    static bool saveAs(const QString& html, const QString& path, const RemoteImageFetcher& images = {});
    // Prints the document on PRINTER as many times as the copies box says.
    void printOn(QPrinter& printer);

private:
    void print();
    void save();
    int copies() const;

    TViewedDocument m_document;
    QTextBrowser* m_view;
    QLineEdit* m_copies;
    QCheckBox* m_defaultPrinter;
};

// Shows documents in the viewer, modally, over PARENT.
class DialogDocumentViewer : public IDocumentViewer {
public:
    explicit DialogDocumentViewer(QWidget* parent) : m_parent(parent) {}
    void show(const TViewedDocument& document) override;

private:
    QWidget* m_parent;
};

}  // namespace tessaly
