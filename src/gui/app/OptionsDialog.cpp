#include "gui/app/OptionsDialog.h"

#include "core/app/WorkstationOptions.h"
#include "core/shared/IOperator.h"
#include "gui/shared/GuardedSlot.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tessaly {
namespace {

using Fields = QList<std::pair<QString, QString>>;

// The part after the last dot is kept: "GENERAL.chkSegZIP" gives "chkSegZIP", while "userid" has
// no dot and stays whole. Lookups in m_editors need the full name, not this one.
QString objectNameOf(const QString& option) {
    // SECTION.KEY shows as its key: the controls keep the dialog's names.
    return option.contains(QLatin1Char('.')) ? option.section(QLatin1Char('.'), -1) : option;
}

// The charging modes in the order the page offers them.
const std::pair<int, const char*> kChargingModes[] = {
    {1, "Velor AC emitira el cargo de la solicitud de certificado"},
    {3, "El cliente dispone de un codigo de prepago"},
    {0, "La entidad de registro cobra la solicitud de certificado y factura al usuario "},
    {4, "La entidad de registro cobra la solicitud de certificado en nombre de Velor AC, quien factura al usuario"}};

}  // namespace

OptionsDialog::OptionsDialog(TFormConfigConection& options, IOperator& op, std::function<bool(qint64)> raiseUserId,
                             Maintenance compact, Maintenance repair, QWidget* parent)
    : QDialog(parent),
      m_options(options),
      m_op(op),
      m_raiseUserId(std::move(raiseUserId)),
      m_tabs(new QTabWidget(this)) {
    setObjectName(QStringLiteral("TFormConfigConection"));
    setWindowTitle(QStringLiteral("Opciones"));
    m_tabs->setObjectName(QStringLiteral("pgcOpciones"));
    m_tabs->addTab(toolsPage(std::move(compact), std::move(repair)), QStringLiteral("Herramientas"));
    m_tabs->addTab(page(QStringLiteral("Proxy"), "tsProxy",
                        {{QStringLiteral("chkConfigIE"), QStringLiteral("Obtener configuración del sistema")},
                         {QStringLiteral("editProxyHost"), QStringLiteral("Servidor proxy:")},
                         {QStringLiteral("editProxyport"), QStringLiteral("Puerto:")},
                         {QStringLiteral("chksocksAuten"), QStringLiteral("El servidor requiere autenticación")},
                         {QStringLiteral("editsocksusername"), QStringLiteral("Usuario:")},
                         {QStringLiteral("editsockspassword"), QStringLiteral("Contraseña:")},
                         {QStringLiteral("Chkusesocks"), QStringLiteral("Usar un servidor SOCKS")},
                         {QStringLiteral("combosocksversion"), QStringLiteral("Versión SOCKS:")}}),
                   QStringLiteral("Proxy"));
    m_tabs->addTab(
        page(QStringLiteral("General"), "tsGeneral",
             {{QStringLiteral("GENERAL.chkSendmailDefault"),
               QStringLiteral("Enviar siempre mail de seguridad al Generar ID")},
              {QStringLiteral("GENERAL.chknewwhenscan"), QStringLiteral("Nuevo documento al escanear")},
              {QStringLiteral("GENERAL.chknewwhensearch"), QStringLiteral("Nuevo documento al seleccionar archivos")},
              {QStringLiteral("GENERAL.chkSegZIP"), QStringLiteral("Mantener una copia del envio")},
              {QStringLiteral("IMAGE.path"), QStringLiteral("Carpeta local de imágenes:")},
              {QStringLiteral("IMAGE.pathserver"), QStringLiteral("Carpeta de imágenes en el servidor:")}}),
        QStringLiteral("General"));
    m_tabs->addTab(chargingPage(), QStringLiteral("Facturación"));
    m_tabs->addTab(
        page(QStringLiteral("Usuario"), "tsUsuario",
             {{QStringLiteral("userid"), QStringLiteral("Identificador de usuario:")},
              {QStringLiteral("FiltrarAR"), QStringLiteral("Mostrar también los expedientes del número de AR")},
              {QStringLiteral("Idioma"), QStringLiteral("Idioma de las comunicaciones:")}}),
        QStringLiteral("Usuario"));
    // Pages the main window keeps hidden: their values are read and written back all the same.
    Fields contract, corvex, imports;
    for (const QString& name : m_options.names()) {
        if (name.startsWith(QLatin1String("CONTRATO."))) contract.append({name, objectNameOf(name) + QLatin1Char(':')});
        if (name.startsWith(QLatin1String("CORVEX."))) corvex.append({name, objectNameOf(name) + QLatin1Char(':')});
        if (name.startsWith(QLatin1Char('_'))) imports.append({name, objectNameOf(name) + QLatin1Char(':')});
    }
    m_tabs->addTab(page(QStringLiteral("Importaciones"), "tsImportaciones", imports, false),
                   QStringLiteral("Importaciones"));
    m_tabs->addTab(page(QStringLiteral("Partner"), "tsPartner",
                        {{QStringLiteral("Partner"), QStringLiteral("Partner:")},
                         {QStringLiteral("NoVolverAPreguntar"), QStringLiteral("No volver a preguntar")}},
                        false),
                   QStringLiteral("Partner"));
    m_tabs->addTab(page(QStringLiteral("Corvex"), "tsCorvex", corvex, false), QStringLiteral("Corvex"));
    m_tabs->addTab(page(QStringLiteral("Contrato"), "tsContrato", contract, false), QStringLiteral("Contrato"));
    for (int tab = m_tabs->count() - 4; tab < m_tabs->count(); ++tab) m_tabs->setTabVisible(tab, false);
    wireProxy();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("bbOpciones"));
    connect(buttons, &QDialogButtonBox::accepted, this, &OptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    m_tabs->setCurrentIndex(0);
}

// An option that m_options does not have gets no row and no entry in m_editors, so code that looks
// an editor up must expect null.
QWidget* OptionsDialog::page(const QString& caption, const char* name, const Fields& fields, bool shown) {
    auto* widget = new QWidget(m_tabs);
    widget->setObjectName(QLatin1String(name));
    widget->setAccessibleName(caption);
    auto* form = new QFormLayout(widget);
    for (const auto& [option, label] : fields)
        if (m_options.has(option)) addField(form, option, label);
    widget->setVisible(shown);
    return widget;
}

void OptionsDialog::addField(QFormLayout* form, const QString& name, const QString& caption) {
    const TConfigControl control = m_options.controlOf(name);
    const QString value = m_options.value(name);
    QWidget* editor = nullptr;
    switch (control.kind) {
        case TConfigKind::Check: {
            auto* box = new QCheckBox(caption, form->parentWidget());
            box->setChecked(value == QLatin1String("1"));
            form->addRow(box);
            editor = box;
            break;
        }
        case TConfigKind::Combo: {
            auto* choice = new QComboBox(form->parentWidget());
            for (const TOptionChoice& entry : m_options.choicesOf(name)) choice->addItem(entry.text, entry.value);
            choice->setCurrentIndex(choice->findData(value));
            form->addRow(caption, choice);
            editor = choice;
            break;
        }
        default: {
            auto* line = new QLineEdit(value, form->parentWidget());
            if (control.enciphered) line->setEchoMode(QLineEdit::Password);
            form->addRow(caption, line);
            editor = line;
        }
    }
    editor->setObjectName(objectNameOf(name));
    m_editors.insert(name, editor);
}

QWidget* OptionsDialog::chargingPage() {
    auto* widget = new QWidget(m_tabs);
    widget->setObjectName(QStringLiteral("tsFacturacion"));
    auto* form = new QFormLayout(widget);
    addField(form, QStringLiteral("facturacion.chkusb"), QStringLiteral("Dispositivo USB entregado"));
    auto* modes = new QButtonGroup(widget);
    for (const auto& [mode, text] : kChargingModes) {
        auto* radio = new QRadioButton(QString::fromUtf8(text), widget);
        radio->setObjectName(QStringLiteral("GestCobro%1").arg(mode));
        // The comparison is by text: a stored "3" checks the second radio, and a value that fits
        // no mode leaves them all unchecked.
        radio->setChecked(m_options.value(QStringLiteral("GestCobro")) == QString::number(mode));
        modes->addButton(radio, mode);
        form->addRow(radio);
    }
    // idClicked comes from a click and not from setChecked, so building the page writes nothing.
    // The radios are not in m_editors, so without this slot a new mode would not reach m_options.
    connect(modes, &QButtonGroup::idClicked, this,
            [this](int mode) { m_options.setValue(QStringLiteral("GestCobro"), QString::number(mode)); });
    return widget;
}

QWidget* OptionsDialog::toolsPage(Maintenance compact, Maintenance repair) {
    auto* widget = new QWidget(m_tabs);
    widget->setObjectName(QStringLiteral("tsHerramientas"));
    auto* layout = new QVBoxLayout(widget);
    m_progress = new QProgressBar(widget);
    m_progress->setObjectName(QStringLiteral("pbMantenimiento"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    const auto task = [this, layout, widget](const QString& text, const char* name, Maintenance work) {
        auto* button = new QPushButton(text, widget);
        button->setObjectName(QLatin1String(name));
        auto* row = new QHBoxLayout;
        row->addWidget(button);
        row->addStretch(1);
        layout->addLayout(row);
        connect(button, &QPushButton::clicked, this, [this, work, text] {
            runGuarded(m_op, [this, work, text] {
                // Only the bar is painted again: the rest of the window reads the store, which may be closed now.
                work([this](int percent) {
                    m_progress->setValue(percent);
                    // repaint draws at once, whereas update() would wait for the event loop while
                    // this slot is still running.
                    m_progress->repaint();
                });
                // Reached only when the work returns normally; an exception skips the message.
                m_op.ShowMessageOK(QStringLiteral("Tessaly"),
                                   QStringLiteral("%1: la base de datos se ha procesado.").arg(text));
            });
        });
    };
    task(QStringLiteral("Compactar"), "btCompactar", std::move(compact));
    task(QStringLiteral("Reparar"), "btReparar", std::move(repair));
    layout->addWidget(m_progress);
    layout->addStretch(1);
    return widget;
}

void OptionsDialog::wireProxy() {
    auto* host = qobject_cast<QLineEdit*>(m_editors.value(QStringLiteral("editProxyHost")));
    auto* port = qobject_cast<QLineEdit*>(m_editors.value(QStringLiteral("editProxyport")));
    auto* system = qobject_cast<QCheckBox*>(m_editors.value(QStringLiteral("chkConfigIE")));
    // value() gives null for a name without an editor; unless host, port and system box are all
    // there, nothing is wired.
    if (!host || !port || !system) return;
    port->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), port));
    const QList<QWidget*> dependants = {port, m_editors.value(QStringLiteral("chksocksAuten")),
                                        m_editors.value(QStringLiteral("Chkusesocks")),
                                        m_editors.value(QStringLiteral("combosocksversion"))};
    // A host of spaces counts as none. When the host is emptied, a port of "8080" is cleared, the
    // boxes are unticked and the version is deselected, so collect does not keep settings of a
    // proxy that is gone. Typing a host again enables the fields but brings no value back.
    const auto followHost = [host, dependants] {
        const bool given = !host->text().trimmed().isEmpty();
        for (QWidget* dependant : dependants) {
            if (!dependant) continue;
            dependant->setEnabled(given);
            if (given) continue;
            if (auto* line = qobject_cast<QLineEdit*>(dependant)) line->clear();
            if (auto* box = qobject_cast<QCheckBox*>(dependant)) box->setChecked(false);
            if (auto* choice = qobject_cast<QComboBox*>(dependant)) choice->setCurrentIndex(-1);
        }
    };
    connect(host, &QLineEdit::textChanged, this, followHost);
    connect(system, &QCheckBox::toggled, this, [host](bool ticked) {
        // Clearing a filled host fires textChanged, so ticking the box runs followHost as well and
        // empties the dependent fields.
        if (ticked) host->clear();
    });
    // The editors got their values before the signals were connected, so the first state has to be
    // set by a direct call.
    followHost();
}

void OptionsDialog::collect() {
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        QString value;
        if (auto* box = qobject_cast<QCheckBox*>(it.value()))
            value = box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        if (auto* choice = qobject_cast<QComboBox*>(it.value())) value = choice->currentData().toString();
        if (auto* line = qobject_cast<QLineEdit*>(it.value())) value = line->text();
        m_options.setValue(it.key(), value);
    }
}

// Replaces QDialog's accept, so Ok closes the dialog only through the last call. The editors are
// collected first because save works on m_options. A text returned by save is its reason for
// refusing: it is shown and the dialog stays open for changes. An exception in either step also
// skips the closing call.
void OptionsDialog::accept() {
    runGuarded(m_op, [this] {
        collect();
        const QString refusal = m_options.save(m_op, m_raiseUserId);
        if (!refusal.isEmpty()) {
            m_op.ShowMessageOK(QStringLiteral("Tessaly"), refusal);
            return;
        }
        QDialog::accept();
    });
}

}  // namespace tessaly
