/*
 * Lays out a state report as a paged table while its rows are being read. paintStateReport passes
 * each row to a ReportPainter, which starts the document at the first row, breaks the page when
 * the next row would not fit, and closes the last page in end(). The position m_y runs down the
 * page and is shared by the header and the rows.
 */
#include "render/StateReportPages.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <array>

namespace tessaly {
namespace {

// The columns' shares of the line, in caption order.
constexpr std::array<double, 7> kShares = {0.22, 0.10, 0.18, 0.14, 0.15, 0.11, 0.10};

class ReportPainter {
public:
    // The device is held by reference and must outlive the painter.
    ReportPainter(QPagedPaintDevice& device, QString title, const QDateTime& now)
        : m_device(device), m_title(std::move(title)), m_now(now) {}

    void addRow(const QStringList& columns) {
        if (!m_painter.isActive()) begin();
        // The test comes before painting, so a row is not split. The footer has to be drawn before
        // newPage(), because afterwards the finished page can no longer be reached.
        if (m_y + m_line > m_bottom) {
            footer();
            m_device.newPage();
            header();
        }
        paintColumns(columns);
        m_y += m_line;
    }

    void end() {
        // Without rows the painter was never started, and there is no page to close.
        if (!m_painter.isActive()) return;
        footer();
        m_painter.end();
    }

private:
    void begin() {
        // Page size and margins must be set before the painter begins, as they would otherwise
        // wait for the next page.
        m_device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                           QPageLayout::Millimeter));
        m_painter.begin(&m_device);
        m_body = QFont(QStringLiteral("DejaVu Sans"), 8);
        m_bold = m_body;
        m_bold.setBold(true);
        m_large = m_bold;
        m_large.setPointSize(12);
        // Measured against the device, so the heights follow its resolution. The factor leaves air
        // between rows, and the result is cut to a whole number.
        m_line = QFontMetrics(m_body, &m_device).height() * 1.3;
        const QRect page = m_painter.viewport();
        m_width = page.width();
        // Keeps the last two lines free: one for the footer, one blank above it. With height 1000
        // and m_line 20, rows end by 960 and the footer starts at 980.
        m_bottom = page.height() - 2 * m_line;
        header();
    }

    void header() {
        ++m_page;
        m_y = 0;
        m_painter.setFont(m_large);
        const int large = QFontMetrics(m_large, &m_device).height();
        m_painter.drawText(QRect(0, 0, m_width, large), Qt::AlignLeft | Qt::AlignVCenter, stateReportHeading());
        m_painter.setFont(m_body);
        m_painter.drawText(QRect(0, 0, m_width, large), Qt::AlignRight | Qt::AlignVCenter,
                           m_now.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        // With large 20 and m_line 10, the title goes at 32, the captions at 45, the rule at 55
        // and the first row at 58.
        m_y = large * 1.6;
        m_painter.setFont(m_bold);
        m_painter.drawText(QRect(0, m_y, m_width, m_line), Qt::AlignLeft | Qt::AlignVCenter, m_title);
        m_y += m_line * 1.3;
        paintColumns(stateReportCaptions());
        m_y += m_line;
        m_painter.drawLine(0, m_y, m_width, m_y);
        m_y += m_line * 0.3;
        // The rows are painted in whatever font is current, so the bold of the captions has to be
        // undone here.
        m_painter.setFont(m_body);
    }

    void paintColumns(const QStringList& columns) {
        // Measures with the current font, which makes captions and rows both fit although their
        // weights differ.
        const QFontMetrics metrics(m_painter.font(), &m_device);
        double x = 0;
        for (int column = 0; column < int(kShares.size()); ++column) {
            // The seven shares add up to 1, so the columns fill the line. At m_width 1000 the
            // first is 220 wide and the second starts at 220.
            const int width = int(m_width * kShares[column]);
            const int gap = metrics.averageCharWidth();
            // One average character is kept free at the right so neighbouring columns do not
            // touch. A missing column is painted as empty text, and extra ones are ignored.
            m_painter.drawText(QRect(int(x), m_y, width - gap, m_line), Qt::AlignLeft | Qt::AlignVCenter,
                               metrics.elidedText(columns.value(column), Qt::ElideRight, width - gap));
            x += width;
        }
    }

    void footer() {
        m_painter.setFont(m_body);
        const QRect page = m_painter.viewport();
        m_painter.drawText(QRect(0, page.height() - m_line, m_width, m_line), Qt::AlignRight | Qt::AlignVCenter,
                           QStringLiteral("Pag. %1").arg(m_page));
    }

    QPagedPaintDevice& m_device;
    QString m_title;
    QDateTime m_now;
    QPainter m_painter;
    QFont m_body;
    QFont m_bold;
    QFont m_large;
    int m_line = 0;
    int m_width = 0;
    int m_bottom = 0;
    int m_y = 0;
    int m_page = 0;
};

}  // namespace

qint64 paintStateReport(TDM& tdm, TStateReport report, QPagedPaintDevice& device, const QDateTime& now) {
    ReportPainter painter(device, QString::fromUtf8(stateReport(report).title), now);
    qint64 rows = 0;
    forEachStateReportRow(tdm, report, [&](const QStringList& columns) {
        painter.addRow(columns);
        ++rows;
        return true;
    });
    // Needed after the last row: the last page gets its footer here, and the device is released.
    painter.end();
    return rows;
}

}  // namespace tessaly
