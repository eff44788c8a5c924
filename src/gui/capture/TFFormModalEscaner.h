#pragma once

#include "core/capture/SaneScanner.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace tessaly {

class CaptureRecorder;
class IOperator;

// "Escanear documento referencia": scans as soon as it shows (closing by
// itself when nothing could be scanned), pages browsed with "<" and ">",
// "Rotar" and "Escanear de nuevo", and "Guardar" that names, saves and signs
// every page into the dossier's capture folder.
class TFFormModalEscaner : public QDialog {
    Q_OBJECT
public:
    using Scan = std::function<TScanResult(const TScanRequest&)>;
    using AskName = std::function<QString(const QString& title, const QString& prompt)>;

    TFFormModalEscaner(CaptureRecorder& captures, IOperator& op, QWidget* parent = nullptr);

    // Where the pages come from (SANE by default) and where names are asked (an input dialog by default).
    void setScanner(Scan scan) { m_scan = std::move(scan); }
    void setNameAsker(AskName ask) { m_askName = std::move(ask); }

    // After "Guardar": the signed file of each page (none for a page that was skipped), and the name typed.
    const QList<std::optional<QString>>& signedFiles() const { return m_signed; }
    const QString& typedName() const { return m_typedName; }
    // The pages held (for tests and the size label).
    int pageCount() const { return int(m_pages.size()); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool scan();
    void showPage(int index);
    void rotate();
    void save();
    std::optional<QString> askFreeName(const QString& prompt, const std::function<bool(const QString&)>& taken);

    CaptureRecorder& m_captures;
    IOperator& m_operator;
    Scan m_scan;
    AskName m_askName;
    bool m_scannedOnShow = false;
    QList<QImage> m_pages;
    QList<QByteArray> m_jpegs;
    int m_current = -1;
    QList<std::optional<QString>> m_signed;
    QString m_typedName;

    QComboBox* m_device;
    QLabel* m_picture;
    QLabel* m_position;
    QLabel* m_size;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_rotate;
    QPushButton* m_save;
};

}  // namespace tessaly
