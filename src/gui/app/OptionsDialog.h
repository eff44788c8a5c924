#pragma once

#include <QDialog>
#include <QHash>

#include <functional>

class QFormLayout;
class QProgressBar;
class QTabWidget;

namespace tessaly {

class IOperator;
class TFormConfigConection;

// "Opciones": the workstation's options on their pages, and the store's
// maintenance ("Compactar", "Reparar") on "Herramientas". OK checks and
// saves through the options model; a refused check keeps the dialog open.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // Runs a maintenance task on the store, reporting its progress in percent.
    using Maintenance = std::function<void(const std::function<void(int percent)>& progress)>;

    OptionsDialog(TFormConfigConection& options, IOperator& op, std::function<bool(qint64)> raiseUserId,
                  Maintenance compact, Maintenance repair, QWidget* parent = nullptr);

    void accept() override;

private:
    QWidget* page(const QString& caption, const char* name, const QList<std::pair<QString, QString>>& fields,
                  bool shown = true);
    void addField(QFormLayout* form, const QString& name, const QString& caption);
    QWidget* chargingPage();
    QWidget* toolsPage(Maintenance compact, Maintenance repair);
    void wireProxy();
    // The options model takes what the controls show.
    void collect();

    TFormConfigConection& m_options;
    IOperator& m_op;
    std::function<bool(qint64)> m_raiseUserId;
    QTabWidget* m_tabs;
    QProgressBar* m_progress = nullptr;
    QHash<QString, QWidget*> m_editors;  // by option name
};

}  // namespace tessaly
