#pragma once

#include <QMainWindow>

class QAction;
class QMenu;
class QSplitter;

namespace tessaly {

class ActaLauncher;
class ApplicationContext;
class DossierDetail;
class DossierListPanel;
class IOperator;

// The main window of the program: the dossier list beside the current
// dossier's pages, the toolbar and the menus. Entries whose work comes with
// a later version say so when chosen; none does nothing silently. The
// window's size and splitter are remembered between runs, and closing asks
// first.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(ApplicationContext& context, IOperator& op, QWidget* parent = nullptr);

    // The text shown by an entry whose function is not available yet.
    static QString notAvailableText();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildActions();
    void buildExtrasMenu();
    // "Opciones": the options dialog, then the proxy and the Extras menu as saved.
    void showOptions();
    // "Ayuda": the support contacts and the manual.
    void showHelp();
    // "Copia seguridad BBDD" and "Actualizar ID".
    void addStoreEntries(QMenu* tools);
    // trabajarsinconexin1Click: on line / off line, remembered across runs.
    void toggleOffline();
    void showConnectionMode();
    QAction* addEntry(const QString& text, const char* name, const QString& tip);
    void notAvailable();
    // "Importar": the spreadsheet import, for the operator's token.
    void openImport();
    void guarded(const std::function<void()>& work);
    bool saveMain();
    // btNuevoClick: the product choice, then a new saved dossier of that
    // product. EXPRESSKIND 2 (operator AR2) and 3 offer AA alone and go on in
    // the express dialog.
    void btNuevoClick(int expressKind = 0);
    void addNewDossierEntries(QMenu* file);
    // CheckIfTokenIsConnected: the program ends when the operator's token is gone.
    void checkTokenConnected();
    // The detail area put away: the list alone, as the window starts.
    void hideDetail();
    // "Cerrar detalle": the detail put away and the list back to all the operator's dossiers.
    void closeDetail();
    // "Seleccionar País": the country dialog; the choice applies from the next start.
    void chooseCountry();

    ApplicationContext& m_context;
    IOperator& m_op;
    QSplitter* m_splitter;
    DossierListPanel* m_list = nullptr;
    DossierDetail* m_detail = nullptr;
    ActaLauncher* m_launcher = nullptr;
    bool m_closingConfirmed = false;
    QAction* m_offlineEntry = nullptr;
};

}  // namespace tessaly
