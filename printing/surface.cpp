/*
 * Two print surfaces: one draws on a QPrinter through a QPainter, the other records what is drawn,
 * page by page, so that it can be read back. A document runs from BeginDocument through drawing
 * and NewPage to EndDocument or Abort. In PrinterSurface the painter exists only while a document
 * is open, and that is what Printing() tests. PDF output goes to a scratch file first and reaches
 * the chosen file only once complete. Failures leave a message in error_ and a text number in
 * errorText_, and the engine is renewed after the painter is gone.
 */
#include "printing/surface.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/diagram.h"
#include "core/filewriter.h"
#include "printing/printqueue.h"
#include "printing/programprinter.h"

// --- shared ------------------------------------------------------------------

int PrintSurface::PointsToPixels(int points) const
{
    // Truncated like every other printed measure.
    return int(int64_t(points) * ResolutionY() / 72);
}

// Draws the hatch line by line through Line, for surfaces without a faster way of their own.
void PrintSurface::HatchRect(int left, int top, int right, int bottom, int spacing)
{
    for (const PixelLine& l : HatchLines(left, top, right, bottom, spacing))
        Line(l.x1, l.y1, l.x2, l.y2);
}

// --- printer -----------------------------------------------------------------

namespace {

// The colour is packed as 0xRRGGBB: 0xFF8000 gives 255, 128, 0.
QColor Colour(uint32_t rgb)
{
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

PrinterSurface::PrinterSurface(QPrinter& printer) : printer_(printer) {}

// A surface destroyed in the middle of a document, for example by an exception, drops the job,
// deletes the scratch file and gives the printer its own file name back. The printer is held by
// reference and must still exist then.
PrinterSurface::~PrinterSurface()
{
    if (Printing())
        Abort();
}

void PrinterSurface::SetOrientation(PageOrientation orientation)
{
    printer_.setPageOrientation(orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
}

PageOrientation PrinterSurface::Orientation() const
{
    return printer_.pageLayout().orientation() == QPageLayout::Landscape ? PageOrientation::Landscape
                                                                         : PageOrientation::Portrait;
}

bool PrinterSurface::BeginDocument(const std::string& title)
{
    error_.clear();
    errorText_ = 0;
    // Reset before the Abort below, whose RenewEngine may set it again when the queue could not be
    // kept.
    printerNow_.reset();
    if (Printing())
        Abort();
    printer_.setDocName(Q(title));
    pdfTarget_.clear();
    pdfTemp_.clear();
    if (printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty()) {
        // The printer writes a scratch file; the chosen file is replaced only
        // by a complete document.
        pdfTarget_ = printer_.outputFileName().toStdString();
        // The scratch file goes beside the chosen file; if none can be made there, Qt's temporary
        // folder is used.
        QTemporaryFile scratch(QFileInfo(Q(pdfTarget_)).absolutePath() + "/.brenvik-print-XXXXXX.pdf");
        if (!scratch.open()) {
            QTemporaryFile fallback;
            if (!fallback.open()) {
                error_ = "cannot create a temporary file";
                errorText_ = kTextPrintFileNotWritten;
                pdfTarget_.clear();
                return false;
            }
            // Without this the file would be deleted when `fallback` goes out of scope, while the
            // printer still has to write to it by name.
            fallback.setAutoRemove(false);
            pdfTemp_ = fallback.fileName().toStdString();
        } else {
            scratch.setAutoRemove(false);
            pdfTemp_ = scratch.fileName().toStdString();
        }
        // From here until the document ends the printer carries the scratch name. Every later way
        // out has to put pdfTarget_ back, or the next print would go to the scratch file.
        printer_.setOutputFileName(Q(pdfTemp_));
    }
    // Checked before a painter exists, so this return has nothing to undo.
    if (printer_.outputFormat() == QPrinter::NativeFormat && pdfTarget_.empty()) {
        // A queue that is gone or refuses jobs would lose the job without a word.
        const std::string queue = printer_.printerName().toStdString();
        const int problem = QueueProblemText(queue);
        if (problem != 0) {
            error_ = QueueProblemMessage(queue, problem);
            errorText_ = problem;
            return false;
        }
    }
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer_)) {
        // The painter goes first, because RenewEngine does nothing while Printing() is true.
        painter_.reset();
        error_ = "the printer cannot start a document";
        errorText_ = kTextPrintCannotStart;
        if (!pdfTemp_.empty()) {
            QFile::remove(Q(pdfTemp_));
            printer_.setOutputFileName(Q(pdfTarget_));
            pdfTemp_.clear();
            pdfTarget_.clear();
        }
        RenewEngine();
        return false;
    }
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
    page_ = 1;
    // Font, pen and brush set before the document were only remembered, as there was no painter to
    // take them; they are applied now.
    ApplyFont();
    ApplyPen();
    ApplyBrush();
    return true;
}

void PrinterSurface::NewPage()
{
    if (!Printing())
        return;
    // The document stays open when this throws. The catcher has to call Abort, or the destructor
    // does it.
    if (!printer_.newPage()) {
        error_ = "the printer cannot start a new page";
        errorText_ = kTextPrintCannotGoOn;
        // Told in the user's language, as a document that cannot start is.
        throw PrintFailure(errorText_, error_);
    }
    ++page_;
}

// Returns true only when the output got where it was meant to go: the finished PDF in the chosen
// file, or the job accepted by the queue. After a failed PDF print the scratch file is deleted and
// the engine renewed, so the surface can start another document.
bool PrinterSurface::EndDocument()
{
    if (!Printing())
        return false;
    const bool toQueue = printer_.outputFormat() == QPrinter::NativeFormat;
    // Ending the painter completes the output, so the scratch file can be read and the queue asked
    // only after this.
    bool ok = painter_->end();
    painter_.reset();
    page_ = 0;
    if (!ok) {
        error_ = "the printer could not finish the document";
        errorText_ = kTextPrintCannotFinish;
    }
    if (!pdfTemp_.empty()) {
        // Put back before the checks below, so the printer has its own file name however they turn
        // out.
        printer_.setOutputFileName(Q(pdfTarget_));
        QFile f(Q(pdfTemp_));
        // If the painter failed, the scratch file is not even read and the chosen file keeps its
        // old content.
        if (ok && f.open(QIODevice::ReadOnly)) {
            const QByteArray data = f.readAll();
            const bool readOk = f.error() == QFileDevice::NoError;
            f.close();
            std::string why;
            if (!readOk || !CompletePdf(data)) {
                // A full disk can cut the document short without any call failing.
                ok = false;
                error_ = "the document could not be written completely (is the disk full?)";
                errorText_ = kTextPrintDiskFull;
            } else if (!WriteFileReplacing(pdfTarget_, std::string_view(data.constData(), size_t(data.size())),
                                           &why)) {
                ok = false;
                error_ = why;
                errorText_ = kTextPrintFileNotWritten;
            }
        } else if (ok) {
            ok = false;
            error_ = "the document could not be completed";
            errorText_ = kTextPrintFileNotWritten;
        }
        QFile::remove(Q(pdfTemp_));
        pdfTemp_.clear();
    } else if (ok && toQueue) {
        // Qt hands the job to the queue after the painter has ended and
        // keeps the queue's answer to itself.
        const std::string refused = LastQueueError();
        if (!refused.empty()) {
            ok = false;
            error_ = refused;
            errorText_ = kTextPrintJobRefused;
        }
    }
    if (!ok)
        RenewEngine();
    return ok;
}

// Looks at both ends of the file: one cut short on a full disk still starts with "%PDF-" but lacks
// the mark in its last 32 bytes.
bool PrinterSurface::CompletePdf(const QByteArray& data)
{
    if (!data.startsWith("%PDF-"))
        return false;
    // The end-of-file mark may be followed by a line break or two.
    const QByteArray tail = data.right(32);
    return tail.contains("%%EOF");
}

void PrinterSurface::RenewEngine()
{
    // The engine cannot be changed while a painter is drawing on the printer.
    if (Printing())
        return;
    // Changing the PDF version builds a new engine and hands it every
    // setting of the old one; native printing is renewed through PDF.
    if (printer_.outputFormat() == QPrinter::PdfFormat) {
        const QPrinter::PdfVersion version = printer_.pdfVersion();
        // Setting the version already in force would change nothing, so it goes to another one and
        // back: 1.6 by way of 1.4, any other by way of 1.6.
        printer_.setPdfVersion(version == QPrinter::PdfVersion_1_6 ? QPrinter::PdfVersion_1_4
                                                                   : QPrinter::PdfVersion_1_6);
        printer_.setPdfVersion(version);
    } else {
        PrinterQueueSwitch queue(printer_);
        // Set only when the queue could not be kept; an empty name then means that no printer is
        // chosen.
        if (const std::optional<QString> now = RenewEngineOnItsQueue(queue))
            printerNow_ = now->toStdString();
    }
}

void PrinterSurface::Abort()
{
    if (!Printing())
        return;
    // Must come before end(), which would otherwise finish the job normally. The chosen PDF file
    // is never touched, since only the scratch file was written.
    printer_.abort();
    painter_->end();
    painter_.reset();
    page_ = 0;
    if (!pdfTemp_.empty()) {
        QFile::remove(Q(pdfTemp_));
        printer_.setOutputFileName(Q(pdfTarget_));
        pdfTemp_.clear();
    }
    RenewEngine();
}

bool PrinterSurface::Printing() const { return painter_ != nullptr; }

int PrinterSurface::PageWidth() const { return int(printer_.pageRect(QPrinter::DevicePixel).width()); }
int PrinterSurface::PageHeight() const { return int(printer_.pageRect(QPrinter::DevicePixel).height()); }
int PrinterSurface::ResolutionX() const { return printer_.logicalDpiX(); }
int PrinterSurface::ResolutionY() const { return printer_.logicalDpiY(); }
// Distance in device pixels from the paper's left edge to the origin of the drawing coordinates.
// With full page on, Qt takes the whole paper as the page and this is 0.
int PrinterSurface::OffsetX() const
{
    return int(printer_.pageRect(QPrinter::DevicePixel).left() - printer_.paperRect(QPrinter::DevicePixel).left());
}
int PrinterSurface::OffsetY() const
{
    return int(printer_.pageRect(QPrinter::DevicePixel).top() - printer_.paperRect(QPrinter::DevicePixel).top());
}
void PrinterSurface::SetFullPage(bool on) { printer_.setFullPage(on); }

// The box is in drawing coordinates, so its left and top are negative where the page starts
// further in than the border. A border of 12 points at 600 dpi is 100 pixels: left is 100 in full
// page mode, and 0 when the page itself starts 100 pixels in.
PixelBox PrinterSurface::PrintableArea() const
{
    // The minimum margins are the printer's own border (a queue's PPD gives
    // them); the page margins are only what a print asked for.
    const int res = printer_.resolution();
    const QRect paper = printer_.pageLayout().fullRectPixels(res);
    const QMarginsF m = PrinterBorderPoints(printer_);
    // Rounds up, so that a border is not taken as narrower than it is. The small subtraction keeps
    // a result such as 100.0000000001 from becoming 101.
    auto px = [res](double points) { return int(std::ceil(points * res / 72.0 - 1e-6)); };
    const int ox = OffsetX(), oy = OffsetY();
    return PixelBox{px(m.left()) - ox, px(m.top()) - oy, paper.width() - px(m.right()) - ox,
                    paper.height() - px(m.bottom()) - oy};
}
bool PrinterSurface::FullPage() const { return printer_.fullPage(); }

void PrinterSurface::SetFont(const SurfaceFont& font)
{
    font_ = font;
    ApplyFont();
}

void PrinterSurface::SetPen(uint32_t rgb, PenStyle style)
{
    penColour_ = rgb;
    penStyle_ = style;
    ApplyPen();
}

void PrinterSurface::SetBrush(uint32_t rgb, BrushStyle style)
{
    brushColour_ = rgb;
    brushStyle_ = style;
    ApplyBrush();
}

// The size is set in pixels worked out by PointsToPixels, so text scales with the other measures.
// It is at least 1, because Qt does not accept a pixel size of 0.
void PrinterSurface::ApplyFont()
{
    if (!painter_)
        return;
    QFont f(Q(font_.name));
    f.setPixelSize(std::max(1, PointsToPixels(font_.points)));
    f.setBold(font_.bold);
    painter_->setFont(f);
}

void PrinterSurface::ApplyPen()
{
    if (!painter_)
        return;
    QPen pen(Colour(penColour_));
    pen.setWidth(0);  // cosmetic: one device pixel
    pen.setStyle(penStyle_ == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    painter_->setPen(pen);
}

void PrinterSurface::ApplyBrush()
{
    if (!painter_)
        return;
    // The brush colour serves as the background behind text, opaque only for a solid brush. Shapes
    // get no brush, so FrameRect draws an outline and leaves its inside alone; FillRect takes the
    // colour directly.
    painter_->setBackground(QBrush(Colour(brushColour_)));
    painter_->setBackgroundMode(brushStyle_ == BrushStyle::Solid ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_->setBrush(Qt::NoBrush);
}

void PrinterSurface::TextOut(int x, int y, const std::string& text)
{
    if (!painter_)
        return;
    const QFontMetrics fm(painter_->font(), &printer_);
    // Callers give the top of the text, while drawText expects the baseline, so the ascent is
    // added.
    painter_->drawText(x, y + fm.ascent(), Q(text));
}

// Builds the font from font_ instead of asking the painter, so text can be measured before a
// document is open. Name, size and weight must be set as in ApplyFont, or the measured width would
// differ from the printed one.
int PrinterSurface::TextWidth(const std::string& text)
{
    QFont f(Q(font_.name));
    f.setPixelSize(std::max(1, PointsToPixels(font_.points)));
    f.setBold(font_.bold);
    return QFontMetrics(f, &printer_).horizontalAdvance(Q(text));
}

// Needs no open document either, and depends on the same match with ApplyFont.
int PrinterSurface::TextHeight()
{
    QFont f(Q(font_.name));
    f.setPixelSize(std::max(1, PointsToPixels(font_.points)));
    f.setBold(font_.bold);
    return QFontMetrics(f, &printer_).height();
}

void PrinterSurface::Line(int x0, int y0, int x1, int y1)
{
    if (painter_)
        painter_->drawLine(x0, y0, x1, y1);
}

void PrinterSurface::FrameRect(int left, int top, int right, int bottom)
{
    if (!painter_ || right <= left || bottom <= top)
        return;
    // Right and bottom lie outside the frame. A one-pixel pen draws one pixel more than the width
    // given, hence the -1: from 10 to 20 it covers pixels 10 to 19, the same as FillRect.
    painter_->drawRect(left, top, right - left - 1, bottom - top - 1);
}

void PrinterSurface::FillRect(int left, int top, int right, int bottom)
{
    if (painter_ && right > left && bottom > top)
        painter_->fillRect(left, top, right - left, bottom - top, Colour(brushColour_));
}

// Draws the same lines as the base class, but passes them to the painter in a single call.
void PrinterSurface::HatchRect(int left, int top, int right, int bottom, int spacing)
{
    if (!painter_)
        return;
    const std::vector<PixelLine> lines = HatchLines(left, top, right, bottom, spacing);
    std::vector<QLine> q;
    q.reserve(lines.size());
    for (const PixelLine& l : lines)
        q.emplace_back(l.x1, l.y1, l.x2, l.y2);
    painter_->drawLines(q.data(), int(q.size()));
}

// --- recording ---------------------------------------------------------------

RecordingSurface::RecordingSurface(int portraitWidth, int portraitHeight, int ppi)
    : width_(portraitWidth), height_(portraitHeight), ppi_(ppi)
{
}

// An index outside the recorded documents or pages throws std::out_of_range.
std::vector<RecordingSurface::TextItem> RecordingSurface::TextsContaining(int document, int page,
                                                                      const std::string& part) const
{
    std::vector<TextItem> out;
    for (const TextItem& t : documents.at(size_t(document)).pages.at(size_t(page)).texts)
        if (t.text.find(part) != std::string::npos)
            out.push_back(t);
    return out;
}

bool RecordingSurface::BeginDocument(const std::string& title)
{
    if (failBegin)
        return false;
    documents.push_back(Document{title, {}, false, false});
    // A document has its first page from the start. The page keeps the orientation and full page
    // setting in force now; a later change shows from the next page on.
    documents.back().pages.push_back(Page{orientation_, fullPage_, {}, {}, {}, {}, {}});
    printing_ = true;
    page_ = 1;
    return true;
}

void RecordingSurface::NewPage()
{
    if (!printing_)
        return;
    documents.back().pages.push_back(Page{orientation_, fullPage_, {}, {}, {}, {}, {}});
    ++page_;
}

bool RecordingSurface::EndDocument()
{
    if (!printing_)
        return false;
    // With failEnd set the document is closed all the same, but stays marked as not ended.
    documents.back().ended = !failEnd;
    printing_ = false;
    page_ = 0;
    return !failEnd;
}

void RecordingSurface::Abort()
{
    if (!printing_)
        return;
    // The pages recorded so far are kept, so they can still be read after an abort.
    documents.back().aborted = true;
    printing_ = false;
    page_ = 0;
}

// A negative border means the same as the offset, which puts the top left corner at 0, 0. With
// offsetX 50 and borderX 20 the area runs from -30 to the page width + 30.
PixelBox RecordingSurface::PrintableArea() const
{
    const int bx = borderX < 0 ? offsetX : borderX;
    const int by = borderY < 0 ? offsetY : borderY;
    const int paperW = PageWidth() + 2 * offsetX, paperH = PageHeight() + 2 * offsetY;
    return PixelBox{bx - offsetX, by - offsetY, paperW - bx - offsetX, paperH - by - offsetY};
}

int RecordingSurface::PageWidth() const { return orientation_ == PageOrientation::Portrait ? width_ : height_; }
int RecordingSurface::PageHeight() const { return orientation_ == PageOrientation::Portrait ? height_ : width_; }

void RecordingSurface::SetPen(uint32_t rgb, PenStyle style)
{
    pen_ = rgb;
    penStyle_ = style;
}

void RecordingSurface::SetBrush(uint32_t rgb, BrushStyle style)
{
    brush_ = rgb;
    brushStyle_ = style;
}

// Throws when no document is open, where PrinterSurface would silently draw nothing, so a drawing
// call in the wrong place shows up.
RecordingSurface::Page& RecordingSurface::Current()
{
    if (!printing_)
        throw std::logic_error("drawing outside a document");
    return documents.back().pages.back();
}

void RecordingSurface::TextOut(int x, int y, const std::string& text)
{
    // Each text keeps the font of the moment and whether it would cover its background, since both
    // may change before the next one.
    Current().texts.push_back(TextItem{x, y, text, font_, brushStyle_ == BrushStyle::Solid});
}

// Uses a fixed width of 6/10 of the font height per character, so results do not depend on
// installed fonts: at 100 pixels, five characters give 300. UTF-8 continuation bytes are not
// counted, and multiplying before dividing truncates just once.
int RecordingSurface::TextWidth(const std::string& text)
{
    int64_t chars = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++chars;
    return int(chars * PointsToPixels(font_.points) * 6 / 10);
}

int RecordingSurface::TextHeight() { return PointsToPixels(font_.points); }

void RecordingSurface::Line(int x0, int y0, int x1, int y1)
{
    Current().lines.push_back(LineItem{x0, y0, x1, y1, penStyle_});
}

void RecordingSurface::FrameRect(int left, int top, int right, int bottom)
{
    Current().frames.push_back(RectItem{left, top, right, bottom, pen_});
}

void RecordingSurface::FillRect(int left, int top, int right, int bottom)
{
    Current().fills.push_back(RectItem{left, top, right, bottom, brush_});
}

void RecordingSurface::HatchRect(int left, int top, int right, int bottom, int spacing)
{
    // Keeps the number of lines the hatch would have rather than the lines themselves; they do not
    // appear in the page's `lines`.
    const int n = int(HatchLines(left, top, right, bottom, spacing).size());
    Current().hatches.push_back(HatchItem{left, top, right, bottom, spacing, n});
}
