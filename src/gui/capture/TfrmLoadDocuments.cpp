#include "gui/capture/TfrmLoadDocuments.h"

#include "core/capture/DocumentAttachment.h"
#include "core/dossier/DocumentLimits.h"
#include "core/shared/IOperator.h"
#include "render/CaptureImages.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace tessaly {
namespace {

constexpr int kThumbnail = 64;

QIcon thumbnail(const QString& file) {
    if (QFileInfo(file).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return QIcon::fromTheme(QStringLiteral("application-pdf"));
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid()) reader.setScaledSize(size.scaled(kThumbnail, kThumbnail, Qt::KeepAspectRatio));
    return QIcon(QPixmap::fromImage(reader.read()));
}

}  // namespace

TfrmLoadDocuments::TfrmLoadDocuments(IOperator& op, bool representation, QString start, QWidget* parent)
    : QDialog(parent), m_operator(op), m_start(std::move(start)) {
    setObjectName(QStringLiteral("TfrmLoadDocuments"));
    setWindowTitle(QStringLiteral("Seleccionar Archivos"));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("  Archivos a Unificar"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstArchivos"));
    m_list->setIconSize(QSize(kThumbnail, kThumbnail));
    m_list->setToolTip(QStringLiteral("Sólo se admiten archivos .jpg, .jpeg, .png y .pdf"));
    layout->addWidget(m_list, 1);
    auto* hint = new QLabel(QStringLiteral("Sólo se admiten archivos .jpg, .jpeg, .png y .pdf"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    layout->addWidget(hint);
    auto* buttons = new QHBoxLayout;
    const auto button = [&](const QString& text, const char* name, const QString& tip) {
        auto* made = new QPushButton(text, this);
        made->setObjectName(QLatin1String(name));
        made->setToolTip(tip);
        buttons->addWidget(made);
        return made;
    };
    QPushButton* add = button(QStringLiteral("+"), "btMas", QStringLiteral("Añadir archivos"));
    m_remove = button(QStringLiteral("-"), "btMenos", QStringLiteral("Quitar el archivo seleccionado"));
    m_up = button(QStringLiteral("<"), "btSubir", QStringLiteral("Subir el archivo seleccionado"));
    m_down = button(QStringLiteral(">"), "btBajar", QStringLiteral("Bajar el archivo seleccionado"));
    buttons->addStretch();
    layout->addLayout(buttons);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("Tipo de Documento:"), this));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cbTipoDocumento"));
    m_kind->addItems(attachedDocumentKinds());
    if (representation) {
        m_kind->setCurrentText(QStringLiteral("Poder"));
        m_kind->setEnabled(false);
    }
    kindRow->addWidget(m_kind, 1);
    layout->addLayout(kindRow);
    auto* ends = new QHBoxLayout;
    ends->addStretch();
    m_accept = new QPushButton(QStringLiteral("Aceptar"), this);
    m_accept->setObjectName(QStringLiteral("btAceptar"));
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("btCancelar"));
    ends->addWidget(m_accept);
    ends->addWidget(cancel);
    layout->addLayout(ends);

    m_choose = [this] {
        return QFileDialog::getOpenFileNames(this, QStringLiteral("Seleccionar Archivos"), m_start,
                                             QStringLiteral("Imágenes (*.png *.jpg *.jpeg);;Archivos PDF (*.pdf)"));
    };
    connect(add, &QPushButton::clicked, this, [this] { addFiles(m_choose()); });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        delete m_list->takeItem(m_list->currentRow());
        refresh();
    });
    connect(m_up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { move(1); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { refresh(); });
    connect(m_accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 420);
    refresh();
}

QStringList TfrmLoadDocuments::files() const {
    QStringList listed;
    for (int i = 0; i < m_list->count(); ++i) listed.append(m_list->item(i)->data(Qt::UserRole).toString());
    return listed;
}

QString TfrmLoadDocuments::GetTipoDocuments() const {
    return m_kind->currentIndex() < 0 ? QString() : m_kind->currentText();
}

// A JPEG over the authority's limit is offered as a smaller copy (in a private folder); the original stays.
QString TfrmLoadDocuments::withinLimit(const QString& file) {
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (documentlimits::fileWithinSize(file, false) ||
        (suffix != QLatin1String("jpg") && suffix != QLatin1String("jpeg")))
        return file;
    if (!m_operator.askYesNo(QStringLiteral("Tessaly"),
                             QStringLiteral("La imagen %1 supera los %2 KB que admite el servidor. ¿Desea añadir una "
                                            "copia reducida?")
                                 .arg(QFileInfo(file).fileName())
                                 .arg(documentlimits::kMaxKilobytes)))
        return file;
    QImageReader reader(file);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    QByteArray smaller = captureimages::jpeg(image, 80);
    while (!smaller.isEmpty() && !documentlimits::withinSize(smaller.size(), false) && image.width() > 200) {
        image = image.scaledToWidth(image.width() * 3 / 4, Qt::SmoothTransformation);
        smaller = captureimages::jpeg(image, 80);
    }
    const QString copy = m_smaller.filePath(QFileInfo(file).fileName());
    QFile out(copy);
    if (smaller.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(smaller) != smaller.size()) return file;
    return copy;
}

void TfrmLoadDocuments::addFiles(const QStringList& chosen) {
    const QStringList listed = files();
    for (const QString& file : attachableFiles(chosen)) {
        if (listed.contains(file)) continue;
        const QString kept = withinLimit(file);
        auto* item = new QListWidgetItem(thumbnail(kept), QFileInfo(file).fileName(), m_list);
        item->setData(Qt::UserRole, kept);
        item->setToolTip(file);
    }
    refresh();
}

void TfrmLoadDocuments::move(int step) {
    const int row = m_list->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= m_list->count()) return;
    QListWidgetItem* item = m_list->takeItem(row);
    m_list->insertItem(target, item);
    m_list->setCurrentRow(target);
}

void TfrmLoadDocuments::refresh() {
    const int row = m_list->currentRow();
    m_remove->setEnabled(row >= 0);
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row < m_list->count() - 1);
    m_accept->setEnabled(m_list->count() > 0);
}

void TfrmLoadDocuments::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmLoadDocuments::dropEvent(QDropEvent* event) {
    QStringList dropped;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) dropped.append(url.toLocalFile());
    addFiles(dropped);
    event->acceptProposedAction();
}

}  // namespace tessaly
