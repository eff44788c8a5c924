#pragma once

#include <QMainWindow>

class QSplitter;
class QTabWidget;

namespace tessaly {

class ApplicationContext;
class DossierListPanel;

// The main window of the program. It holds the application context for the
// windows it opens: the dossier list beside the dossier's pages (the pages
// come in as they are built). The splitter and the window's size are
// remembered between runs.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(ApplicationContext& context, QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_pages; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ApplicationContext& m_context;
    QSplitter* m_splitter;
    DossierListPanel* m_list = nullptr;
    QTabWidget* m_pages;
};

}  // namespace tessaly
