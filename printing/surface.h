// The one surface every printed page of the program is drawn on. Coordinates
// are device pixels with the origin at the printable area's top-left corner,
// as the diagram, list and label printing compute them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class QByteArray;
class QPrinter;
class QPainter;

enum class PageOrientation { Portrait, Landscape };
enum class PenStyle { Solid, Dot };
enum class BrushStyle { Solid, Clear };  // Clear: texts leave the background as it is

// Why a print failed, as language texts; the message shown puts
// kTextPrintFailed before the reason.
inline constexpr int kTextPrintFailed = 530;
inline constexpr int kTextPrintNoPrinter = 531;
inline constexpr int kTextPrintPrinterMissing = 532;
inline constexpr int kTextPrintPrinterRefuses = 533;
inline constexpr int kTextPrintServiceDown = 534;
inline constexpr int kTextPrintCannotStart = 535;
inline constexpr int kTextPrintCannotGoOn = 536;
inline constexpr int kTextPrintCannotFinish = 537;
inline constexpr int kTextPrintDiskFull = 538;
inline constexpr int kTextPrintFileNotWritten = 539;
inline constexpr int kTextPrintJobRefused = 540;
// Said after a failure that could not keep the printer chosen.
inline constexpr int kTextPrinterNowChosen = 561;
inline constexpr int kTextNoPrinterChosen = 562;

// A print that could not be done: what() says it in English for a log,
// `text` is the reason as a language text.
class PrintFailure : public std::runtime_error {
public:
    PrintFailure(int text, const std::string& detail, std::optional<std::string> printerNow = std::nullopt)
        : std::runtime_error(detail), text(text), printerNow(std::move(printerNow))
    {
    }
    int text;
    // The printer the failure left chosen, when it is not the one chosen ("" for none).
    std::optional<std::string> printerNow;
};

// The line that names the printer a failure left chosen, its words from
// `text` (a language-text lookup); empty when the chosen one was kept.
template <class Text>
std::string PrinterNowLine(const std::optional<std::string>& printerNow, Text&& text)
{
    if (!printerNow)
        return {};
    return "\n" + std::string(text(kTextPrinterNowChosen)) + " " +
           (printerNow->empty() ? std::string(text(kTextNoPrinterChosen)) : *printerNow);
}

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// A rectangle of device pixels: left..right-1, top..bottom-1.
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PixelBox&) const = default;
};

struct SurfaceFont {
    std::string name = "Arial";
    int points = 8;
    bool bold = false;
    bool operator==(const SurfaceFont&) const = default;
};

class PrintSurface {
public:
    virtual ~PrintSurface() = default;

    // The orientation stays set for whatever prints next.
    virtual void SetOrientation(PageOrientation orientation) = 0;
    virtual PageOrientation Orientation() const = 0;

    // Starts a document of one or more pages; false when the printer cannot
    // start one (LastError then says why). The first page is open at once.
    virtual bool BeginDocument(const std::string& title) = 0;
    // Throws std::runtime_error when the printer cannot go on.
    virtual void NewPage() = 0;
    // Finishes the document; false when the output could not be completed.
    virtual bool EndDocument() = 0;
    // Drops a document in progress: nothing of it is delivered.
    virtual void Abort() = 0;
    virtual bool Printing() const = 0;
    // 1-based page of the current document.
    virtual int PageNumber() const = 0;
    virtual std::string LastError() const = 0;
    // The same as a language text (kTextPrint...), 0 when nothing failed.
    virtual int LastErrorText() const = 0;
    // After a failure that could not keep the printer chosen: the printer
    // chosen now ("" for none); unset while the chosen one is kept.
    virtual std::optional<std::string> PrinterNowChosen() const { return std::nullopt; }

    // Printable area in device pixels, for the current orientation.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    // Pixels per inch along x and y.
    virtual int ResolutionX() const = 0;
    virtual int ResolutionY() const = 0;
    // Offset of the drawing origin from the paper's top-left corner, device pixels.
    virtual int OffsetX() const = 0;
    virtual int OffsetY() const = 0;
    // With the whole page on, drawing may start at the paper's edge (the
    // printer leaves out what it cannot print); it stays set for what prints next.
    virtual void SetFullPage(bool on) = 0;
    virtual bool FullPage() const = 0;
    // The part of the paper the printer can mark (inside its unprintable
    // border), in drawing coordinates, for the current orientation.
    virtual PixelBox PrintableArea() const = 0;

    virtual void SetFont(const SurfaceFont& font) = 0;
    virtual const SurfaceFont& Font() const = 0;
    // Lines and frames.
    virtual void SetPen(uint32_t rgb, PenStyle style = PenStyle::Solid) = 0;
    // Background behind texts (and the fill of FillRect).
    virtual void SetBrush(uint32_t rgb, BrushStyle style = BrushStyle::Solid) = 0;

    // Text with its top-left corner at (x, y), on the brush's background.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    virtual int TextWidth(const std::string& text) = 0;
    // Height of one line of the current font.
    virtual int TextHeight() = 0;
    virtual void Line(int x0, int y0, int x1, int y1) = 0;
    // One-pixel frame in the pen's colour over the pixels left..right-1, top..bottom-1.
    virtual void FrameRect(int left, int top, int right, int bottom) = 0;
    virtual void FillRect(int left, int top, int right, int bottom) = 0;
    // Lines at 45 degrees, `spacing` pixels apart along the top and left
    // edges, drawn with the current pen; a spacing below 1 is taken as 1.
    virtual void HatchRect(int left, int top, int right, int bottom, int spacing);

    // Font size in device pixels: points x pixels-per-inch / 72, truncated.
    int PointsToPixels(int points) const;
};

// The language text of the surface's last failure, or `fallback` when it
// gave none.
inline int LastErrorTextOr(const PrintSurface& surface, int fallback)
{
    const int text = surface.LastErrorText();
    return text ? text : fallback;
}

// Draws on a QPrinter through a QPainter. A PDF file target is written
// through the program's file writer once the document is complete, so one
// that fails or is aborted leaves the file that was there.
class PrinterSurface : public PrintSurface {
public:
    explicit PrinterSurface(QPrinter& printer);
    ~PrinterSurface() override;

    QPrinter& Printer() { return printer_; }

    void SetOrientation(PageOrientation orientation) override;
    PageOrientation Orientation() const override;
    bool BeginDocument(const std::string& title) override;
    void NewPage() override;
    bool EndDocument() override;
    void Abort() override;
    bool Printing() const override;
    int PageNumber() const override { return page_; }
    std::string LastError() const override { return error_; }
    int LastErrorText() const override { return errorText_; }
    std::optional<std::string> PrinterNowChosen() const override { return printerNow_; }
    int PageWidth() const override;
    int PageHeight() const override;
    int ResolutionX() const override;
    int ResolutionY() const override;
    int OffsetX() const override;
    int OffsetY() const override;
    void SetFullPage(bool on) override;
    bool FullPage() const override;
    PixelBox PrintableArea() const override;
    void SetFont(const SurfaceFont& font) override;
    const SurfaceFont& Font() const override { return font_; }
    void SetPen(uint32_t rgb, PenStyle style) override;
    void SetBrush(uint32_t rgb, BrushStyle style) override;
    void TextOut(int x, int y, const std::string& text) override;
    int TextWidth(const std::string& text) override;
    int TextHeight() override;
    void Line(int x0, int y0, int x1, int y1) override;
    void FrameRect(int left, int top, int right, int bottom) override;
    void FillRect(int left, int top, int right, int bottom) override;
    void HatchRect(int left, int top, int right, int bottom, int spacing) override;

private:
    // After a failed document Qt's print engine may keep failing silently
    // (an empty file for every later print): it is replaced by a fresh one
    // with the same settings.
    void RenewEngine();
    // A PDF that is whole: the header at the start, the end-of-file mark at the end.
    static bool CompletePdf(const QByteArray& data);
    void ApplyFont();
    void ApplyPen();
    void ApplyBrush();

    QPrinter& printer_;
    std::unique_ptr<QPainter> painter_;
    SurfaceFont font_;
    uint32_t penColour_ = kBlack;
    PenStyle penStyle_ = PenStyle::Solid;
    uint32_t brushColour_ = kWhite;
    BrushStyle brushStyle_ = BrushStyle::Solid;
    int page_ = 0;
    std::string error_;
    int errorText_ = 0;
    std::optional<std::string> printerNow_;
    std::string pdfTarget_;   // the file the user chose
    std::string pdfTemp_;     // where the printer writes meanwhile
};

// Keeps everything drawn, for tests. Text metrics are fixed so positions can
// be computed by hand: a character is 0.6 of the font's pixel size wide
// (rounded down per text), a line is the pixel size high.
class RecordingSurface : public PrintSurface {
public:
    struct TextItem {
        int x, y;
        std::string text;
        SurfaceFont font;
        bool opaque;  // drawn on a solid background
    };
    struct RectItem {
        int left, top, right, bottom;
        uint32_t colour;
    };
    struct LineItem {
        int x0, y0, x1, y1;
        PenStyle style;
    };
    struct HatchItem {
        int left, top, right, bottom, spacing;
        int lines;  // how many lines it drew
    };
    struct Page {
        PageOrientation orientation;
        bool fullPage;
        std::vector<TextItem> texts;
        std::vector<RectItem> frames;
        std::vector<RectItem> fills;
        std::vector<LineItem> lines;
        std::vector<HatchItem> hatches;
    };
    struct Document {
        std::string title;
        std::vector<Page> pages;
        bool ended = false;
        bool aborted = false;
    };

    // A4 at 600 dpi with 3.53 mm margins unless told otherwise.
    RecordingSurface(int portraitWidth = 4792, int portraitHeight = 6851, int ppi = 600);

    std::vector<Document> documents;
    // Makes BeginDocument fail (a printer that cannot start).
    bool failBegin = false;
    // Makes EndDocument fail (output that could not be completed).
    bool failEnd = false;
    // The printable area's offset from the paper's corner (3.53 mm at 600 dpi).
    int offsetX = 83;
    int offsetY = 83;
    // The printer's unprintable border, from the paper's edge; below 0 it
    // equals the offset (the printable area starts at the origin). The
    // paper is the page with the offset added on every side.
    int borderX = -1;
    int borderY = -1;

    // Every text of one page that contains `part`.
    std::vector<TextItem> TextsContaining(int document, int page, const std::string& part) const;

    void SetOrientation(PageOrientation orientation) override { orientation_ = orientation; }
    PageOrientation Orientation() const override { return orientation_; }
    bool BeginDocument(const std::string& title) override;
    void NewPage() override;
    bool EndDocument() override;
    void Abort() override;
    bool Printing() const override { return printing_; }
    int PageNumber() const override { return page_; }
    std::string LastError() const override { return failBegin ? "cannot start" : failEnd ? "cannot finish" : ""; }
    int LastErrorText() const override
    {
        return failBegin ? kTextPrintCannotStart : failEnd ? kTextPrintCannotFinish : 0;
    }
    int PageWidth() const override;
    int PageHeight() const override;
    int ResolutionX() const override { return ppi_; }
    int ResolutionY() const override { return ppi_; }
    int OffsetX() const override { return offsetX; }
    int OffsetY() const override { return offsetY; }
    // Recorded only: the offsets stay, like a printer whose origin is its
    // printable corner whatever it is asked.
    void SetFullPage(bool on) override { fullPage_ = on; }
    bool FullPage() const override { return fullPage_; }
    PixelBox PrintableArea() const override;
    void SetFont(const SurfaceFont& font) override { font_ = font; }
    const SurfaceFont& Font() const override { return font_; }
    void SetPen(uint32_t rgb, PenStyle style) override;
    void SetBrush(uint32_t rgb, BrushStyle style) override;
    void TextOut(int x, int y, const std::string& text) override;
    int TextWidth(const std::string& text) override;
    int TextHeight() override;
    void Line(int x0, int y0, int x1, int y1) override;
    void FrameRect(int left, int top, int right, int bottom) override;
    void FillRect(int left, int top, int right, int bottom) override;
    void HatchRect(int left, int top, int right, int bottom, int spacing) override;

private:
    Page& Current();

    int width_, height_, ppi_;
    PageOrientation orientation_ = PageOrientation::Portrait;
    bool fullPage_ = false;
    bool printing_ = false;
    int page_ = 0;
    SurfaceFont font_;
    uint32_t pen_ = kBlack;
    PenStyle penStyle_ = PenStyle::Solid;
    uint32_t brush_ = kWhite;
    BrushStyle brushStyle_ = BrushStyle::Solid;
};
