#pragma once

#include <QMainWindow>

class QTabWidget;

namespace tessaly {

class ApplicationContext;

// The main window of the program. It holds the application context for the
// windows it opens; the dossier pages come in as they are built.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(ApplicationContext& context, QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_pages; }

private:
    ApplicationContext& m_context;
    QTabWidget* m_pages;
};

}  // namespace tessaly
