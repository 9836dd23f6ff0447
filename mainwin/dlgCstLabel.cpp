/*
 * Edits the styles of label sheets and previews them with real label texts, one pixel to the
 * millimetre. The length boxes hold numbers in the unit of their group, and ShownSizeUnit,
 * ShownMarginUnit and ShownGutterUnit remember that unit, so that a new choice in a list can
 * convert them. An edit marks the preview stale; one queued call rebuilds it and painting draws
 * from the cached result. Choosing another style or pressing O.K. goes through SaveLabelStyle,
 * which checks the boxes, may raise margins to the printer's border and tells whether the style
 * was written.
 */
#include "mainwin/dlgCstLabel.h"

#include <QComboBox>
#include <QCursor>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSpinBox>
#include <algorithm>
#include <climits>
#include <cmath>

#include "core/clock.h"
#include "core/convert.h"
#include "core/textcodec.h"
#include "mainwin/folders.h"
#include "mainwin/loadlanguage.h"
#include "mainwin/messages.h"
#include "mainwin/paintbox.h"
#include "mainwin/widgets.h"
#include "printing/programprinter.h"
#include "printing/surface.h"


namespace {

constexpr double kMmPerInchReciprocal = 0.03937007933;
// The preview never needs more labels than fit on the box: after this many
// steps of at least a pixel every further label lies outside it.
constexpr int kPreviewSteps = 400;

int Trunc(double v)
{
    // Truncates towards zero, so 23.9 gives 23. NaN becomes 0 and large values stop at a million,
    // because converting a double that does not fit into an int is undefined.
    if (std::isnan(v))
        return 0;
    return int(std::clamp(std::trunc(v), -1.0e6, 1.0e6));
}

void Fill(QPainter& p, int l, int t, int r, int b, const QColor& c)
{
    // Right and bottom are exclusive. An empty or reversed rectangle draws nothing, which the
    // margin strips of PaintLabelPreview rely on.
    if (r > l && b > t)
        p.fillRect(QRect(l, t, r - l, b - t), c);
}

// A one-pixel frame over the pixels l..r-1, t..b-1.
void Frame(QPainter& p, int l, int t, int r, int b, const QColor& c)
{
    if (r <= l || b <= t)
        return;
    p.fillRect(QRect(l, t, r - l, 1), c);
    p.fillRect(QRect(l, b - 1, r - l, 1), c);
    p.fillRect(QRect(l, t, 1, b - t), c);
    p.fillRect(QRect(r - 1, t, 1, b - t), c);
}

QComboBox* UnitList(const char* name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    // The position in the list is the unit number that is stored and converted with: 0 mm, 1 cm, 2
    // inch.
    c->addItems({"mm", "cm", "inch"});
    return c;
}

// The labels' lines, drawn at their printed size: the page's corner lies at
// (23, 8) and the labels start a pixel inside it, one pixel a millimetre.
void PaintPreviewContent(QPainter& p, const LabelPreview& content)
{
    const LabelPage& page = content.page;
    // Negated comparisons, so that NaN is turned away along with zero and negative values; the
    // scales are divided by below.
    if (!(page.perMmX > 0) || !(page.perMmY > 0))
        return;
    const QColor text(64, 64, 64), cut(220, 0, 0);
    // A device pixel of the printer as a point of the box.
    const QTransform toBox = QTransform::fromTranslate(page.offsetX, page.offsetY) *
                             QTransform::fromScale(1 / page.perMmX, 1 / page.perMmY) *
                             QTransform::fromTranslate(24, 9);
    for (const LabelPreviewItem& item : content.labels) {
        const PixelBox& f = item.box.frame;
        // The transform's factors apply from left to right: add the printer offset, divide by the
        // pixels per millimetre, move to (24, 9). At 10 pixels a millimetre and an offset of 50, x
        // 250 becomes 300, then 30, then 54.
        const QRectF frame = toBox.mapRect(QRectF(f.left, f.top, f.right - f.left, f.bottom - f.top));
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        // The clip is set before the transform because the frame is already in box coordinates;
        // set afterwards, it would be scaled a second time.
        p.setClipRect(frame);
        p.setTransform(toBox, true);
        for (const FittedLine& line : item.fitted.lines) {
            // The size stays in printer pixels, since the transform shrinks the text: 10 points at
            // 20 pixels a millimetre are 70.55, so 70. The tiny addend keeps a product that should
            // be whole from being truncated to one less.
            QFont font(QString::fromStdString(line.font.name));
            // The printer's pixel size of the font (points x dpi / 72, truncated).
            font.setPixelSize(std::max(1, int(line.font.points * page.perMmY * 25.4 / 72 + 1e-6)));
            font.setBold(line.font.bold);
            p.setFont(font);
            p.setPen(line.cut ? cut : text);
            p.drawText(QPointF(item.box.text.left, item.box.text.top + line.y + QFontMetricsF(font).ascent()),
                       QString::fromStdString(line.text));
        }
        // Ends the clip and the transform, so the mark below is placed in box pixels and can lie
        // outside the frame.
        p.restore();
        // A cut label is marked beside its right edge, where no text is.
        if (!item.fitted.cutLines.empty()) {
            const int x = Trunc(frame.right()), t = Trunc(frame.top()), b = Trunc(frame.bottom());
            Fill(p, x + 1, t, x + 3, b, cut);
        }
    }
}

}  // namespace

PrinterGeometry MinimumMarginsOf(const QPrinter& printer)
{
    // The printer's own unprintable border, read afresh: the page margins
    // are only what the last print asked for.
    QPageLayout layout = printer.pageLayout();
    // pageLayout returns a copy, so the change of units does not reach the printer.
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF m = layout.minimumMargins();
    // A border of 4.2 mm at 600 dpi is 4.2 x 600 / 25.4 = 99.2, so 99 pixels.
    const int ppiX = printer.logicalDpiX(), ppiY = printer.logicalDpiY();
    return PrinterGeometry{ppiX, ppiY, int(std::lround(m.left() * ppiX / 25.4)),
                           int(std::lround(m.top() * ppiY / 25.4))};
}

LabelFilePaths LabelFilePathsNow()
{
    return {DataFileForReading(kLabelFileName), DataFileForWriting(kLabelFileName)};
}

// --- length boxes --------------------------------------------------------------------

LabelLengthBox::LabelLengthBox(QWidget* parent) : QDoubleSpinBox(parent)
{
    setDecimals(3);
    setRange(-99999, 99999);
    setSingleStep(0.1);
    setAccelerated(false);
    // The value changes when the box is left: a text that is not a number
    // then gives back exactly what the box held when it was entered.
    setKeyboardTracking(false);
}

std::string LabelLengthBox::LengthText() const
{
    return LabelLengthText(value());
}

void LabelLengthBox::stepBy(int steps)
{
    // Arrow keys, wheel and buttons all end here, and the built-in single step is not applied.
    // OnStep runs once for each step and the sign gives the direction: -10, from Page Down, makes
    // ten downward calls. Without OnStep the value stays.
    for (int i = 0; i < std::abs(steps); ++i) {
        if (OnStep)
            OnStep(steps > 0);
    }
}

QString LabelLengthBox::textFromValue(double value) const
{
    // The same format as LengthText, so the text that is stored matches the one shown.
    return QString::fromStdString(LabelLengthText(value));
}

double LabelLengthBox::valueFromText(const QString& text) const
{
    double v = 0;
    if (TryStrToFloat(text.toStdString(), v))
        return v;
    return value();
}

QValidator::State LabelLengthBox::validate(QString& text, int&) const
{
    double v = 0;
    if (TryStrToFloat(text.toStdString(), v) && v >= minimum() && v <= maximum())
        return QValidator::Acceptable;
    // Anything may be typed; leaving the box gives back the last number.
    return QValidator::Intermediate;
}

// --- preview ---------------------------------------------------------------------------

void PaintLabelPreview(QPainter& p, int width, int height, const LabelSheetStyle& v, const LabelPreview* content)
{
    // The order of drawing replaces clipping: labels first, then white strips over the margins and
    // over everything outside the page, and the dotted margin outline last. The page spans 210 by
    // 297 pixels, an A4 sheet at one pixel a millimetre.
    const QColor black(0, 0, 0), white(255, 255, 255);
    p.setRenderHint(QPainter::Antialiasing, false);
    Fill(p, 0, 0, width, height, white);
    Frame(p, 0, 0, width, height, black);
    Fill(p, 25, 10, 235, 307, black);  // the page's shadow
    Fill(p, 23, 8, 233, 305, white);
    Frame(p, 23, 8, 233, 305, black);

    // The cap bounds the loops for huge counts; zero or negative counts, which the boxes accept,
    // draw no label.
    const int rows = std::min(v.rows, kPreviewSteps);
    const int columns = std::min(v.columns, kPreviewSteps);
    int y = 0;
    for (int r = 0; r < rows; ++r) {
        int x = Trunc(23.0 + v.marginLeft + 1);
        // The style's width runs down the page and its length across. The first row starts from
        // the margin, a later one from the row above: a top margin of 10 gives y 19, and a width
        // of 40 with a gutter of 2 puts the next row at 61.
        y = r == 0 ? Trunc(8.0 + v.marginTop + 1) : Trunc(double(v.width) + v.gutterVertical + y);
        for (int c = 0; c < columns; ++c) {
            Frame(p, x, y, Trunc(x + double(v.length)), Trunc(y + double(v.width)), black);
            x = Trunc(double(v.length) + v.gutterHorizontal + x);
        }
    }

    // Without content only the empty label frames are seen.
    if (content)
        PaintPreviewContent(p, *content);

    // Labels reaching into the right and bottom margins disappear there.
    Fill(p, Trunc(233.0 - v.marginRight), 9, 232, 304, white);
    // A bottom margin of 15 whitens rows 290 to 303. With a margin of 0 the strip would start at
    // 305, past its end, and nothing is filled.
    Fill(p, 24, Trunc(305.0 - v.marginBottom), 232, 304, white);
    // So does whatever lies right of or below the page and its shadow.
    Fill(p, 235, 1, width - 1, height - 1, white);
    Fill(p, 1, 307, width - 1, height - 1, white);

    QPen dotted(QColor(128, 128, 128));
    dotted.setStyle(Qt::DotLine);
    // Width 0 is a cosmetic pen: one pixel wide whatever the painter's scale.
    dotted.setWidth(0);
    p.setPen(dotted);
    const int l = Trunc(23.0 + v.marginLeft), t = Trunc(8.0 + v.marginTop);
    const int r = Trunc(233.0 - v.marginRight), b = Trunc(305.0 - v.marginBottom);
    const QPoint outline[] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    p.drawPolyline(outline, 5);
    p.setPen(QPen(black));
}

// --- the dialog --------------------------------------------------------------------------

TcstLabel::TcstLabel(QWidget* parent) : TCaptionedDialog(kCaptionsLabelStyle, parent)
{
    setObjectName("cstLabel");
    setFixedSize(570, 485);

    grpLabelStyle = new QGroupBox("Label style", this);
    grpLabelStyle->setObjectName("grpLabelStyle");
    grpLabelStyle->setGeometry(8, 4, 554, 58);
    cmbLabelStyle = new QComboBox(grpLabelStyle);
    cmbLabelStyle->setObjectName("cmbLabelStyle");
    cmbLabelStyle->setGeometry(10, 24, 440, 26);
    BitBtn1 = NamedButton("BitBtn1", grpLabelStyle, "+");
    BitBtn1->setGeometry(458, 24, 40, 26);
    BitBtn2 = NamedButton("BitBtn2", grpLabelStyle, "\xe2\x88\x92");
    BitBtn2->setGeometry(504, 24, 40, 26);

    auto lengthBox = [](const char* name, QWidget* parent, int x, int y) {
        auto* b = new LabelLengthBox(parent);
        b->setObjectName(name);
        b->setGeometry(x, y, 90, 26);
        return b;
    };
    auto label = [](const char* name, QWidget* parent, const char* text, int x, int y, int w = 96) {
        QLabel* l = NamedLabel(name, parent, text);
        // A label is 20 high beside a box of 26; 3 pixels down centres it on the box.
        l->setGeometry(x, y + 3, w, 20);
        return l;
    };

    grpLabelSize = new QGroupBox("Label size", this);
    grpLabelSize->setObjectName("grpLabelSize");
    grpLabelSize->setGeometry(8, 68, 280, 92);
    lblSizeWidth = label("lblSizeWidth", grpLabelSize, "Width", 10, 24);
    txtSizeWidth = lengthBox("txtSizeWidth", grpLabelSize, 108, 24);
    cmbSizeUnit = UnitList("cmbSizeUnit", grpLabelSize);
    cmbSizeUnit->setGeometry(204, 24, 66, 26);
    lblSizeLength = label("lblSizeLength", grpLabelSize, "Length", 10, 58);
    txtSizeLength = lengthBox("txtSizeLength", grpLabelSize, 108, 58);
    lblSizeLengthUnit = label("lblSizeLengthUnit", grpLabelSize, "mm", 208, 58, 60);

    grpMargins = new QGroupBox("Margins", this);
    grpMargins->setObjectName("grpMargins");
    grpMargins->setGeometry(8, 166, 280, 160);
    lblMarginLeft = label("lblMarginLeft", grpMargins, "Left", 10, 24);
    txtMarginLeft = lengthBox("txtMarginLeft", grpMargins, 108, 24);
    cmbMarginUnit = UnitList("cmbMarginUnit", grpMargins);
    cmbMarginUnit->setGeometry(204, 24, 66, 26);
    lblMarginRight = label("lblMarginRight", grpMargins, "Right", 10, 58);
    txtMarginRight = lengthBox("txtMarginRight", grpMargins, 108, 58);
    lblMarginRightUnit = label("lblMarginRightUnit", grpMargins, "mm", 208, 58, 60);
    lblMarginTop = label("lblMarginTop", grpMargins, "Top", 10, 92);
    txtMarginTop = lengthBox("txtMarginTop", grpMargins, 108, 92);
    lblMarginTopUnit = label("lblMarginTopUnit", grpMargins, "mm", 208, 92, 60);
    lblMarginBottom = label("lblMarginBottom", grpMargins, "Bottom", 10, 126);
    txtMarginBottom = lengthBox("txtMarginBottom", grpMargins, 108, 126);
    lblMarginBottomUnit = label("lblMarginBottomUnit", grpMargins, "mm", 208, 126, 60);

    grpGutters = new QGroupBox("Gutters", this);
    grpGutters->setObjectName("grpGutters");
    grpGutters->setGeometry(8, 332, 280, 92);
    lblGutterHorizontal = label("lblGutterHorizontal", grpGutters, "Horizontal", 10, 24);
    txtGutterHorizontal = lengthBox("txtGutterHorizontal", grpGutters, 108, 24);
    cmbGutterUnit = UnitList("cmbGutterUnit", grpGutters);
    cmbGutterUnit->setGeometry(204, 24, 66, 26);
    lblGutterVertical = label("lblGutterVertical", grpGutters, "Vertical", 10, 58);
    txtGutterVertical = lengthBox("txtGutterVertical", grpGutters, 108, 58);
    lblGutterVerticalUnit = label("lblGutterVerticalUnit", grpGutters, "mm", 208, 58, 60);

    grpLayout = new QGroupBox("Layout", this);
    grpLayout->setObjectName("grpLayout");
    grpLayout->setGeometry(296, 68, 266, 409);
    auto countBox = [](const char* name, QWidget* parent, int x, int y) {
        auto* s = new QSpinBox(parent);
        s->setObjectName(name);
        // Counts below 1 can be entered here; SaveLabelStyle refuses them.
        s->setRange(-99999, 99999);
        s->setGeometry(x, y, 80, 26);
        return s;
    };
    lblLayoutRows = label("lblLayoutRows", grpLayout, "Rows", 10, 24, 60);
    spnLayoutRows = countBox("spnLayoutRows", grpLayout, 72, 24);
    lblLayoutColumns = label("lblLayoutColumns", grpLayout, "Columns", 10, 56, 60);
    spnLayoutColumns = countBox("spnLayoutColumns", grpLayout, 72, 56);
    LayoutSample = new TPaintBox(grpLayout);
    LayoutSample->setObjectName("LayoutSample");
    // The preview is painted at fixed coordinates and its page shadow ends at (235, 307), so the
    // box must stay larger than that.
    LayoutSample->setGeometry(4, 90, 257, 313);
    LayoutSample->OnPaint = [this](QPainter& p) { LayoutSamplePaint(p); };
    lblCutLines = NamedLabel("lblCutLines", grpLayout, "");
    lblCutLines->setGeometry(158, 20, 104, 66);
    lblCutLines->setWordWrap(true);
    lblCutLines->setStyleSheet("color: #c00000");

    Button1 = NamedButton("Button1", this, "O.K.");
    Button1->setGeometry(8, 440, 100, 30);
    Button2 = NamedButton("Button2", this, "Cancel");
    Button2->setGeometry(120, 440, 100, 30);

    connect(cmbLabelStyle, &QComboBox::currentIndexChanged, this, [this](int i) { cmbLabelStyleChange(i); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(cmbSizeUnit, &QComboBox::currentIndexChanged, this, [this](int i) { cmbSizeUnitChange(i); });
    connect(cmbMarginUnit, &QComboBox::currentIndexChanged, this, [this](int i) { cmbMarginUnitChange(i); });
    connect(cmbGutterUnit, &QComboBox::currentIndexChanged, this, [this](int i) { cmbGutterUnitChange(i); });
    // The numbers 1 to 8 are those Length counts by. The handlers capture b by value, so each
    // keeps its own box.
    for (int b = 1; b <= 8; ++b) {
        LabelLengthBox* box = Length(b);
        box->OnStep = [this, b](bool up) { CSpinButtonClick(b, up); };
        // Only a number redraws the preview.
        connect(box, &QDoubleSpinBox::textChanged, this, [this](const QString& text) {
            // textChanged is the signal used because, with keyboard tracking off, valueChanged
            // would wait until typing is finished.
            double v = 0;
            if (TryStrToFloat(text.toStdString(), v))
                PreviewChanged();
        });
    }
    connect(spnLayoutRows, &QSpinBox::valueChanged, this, [this] { PreviewChanged(); });
    connect(spnLayoutColumns, &QSpinBox::valueChanged, this, [this] { PreviewChanged(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    // Set after the connections, so the change from 0 to 1 already queues a first preview.
    spnLayoutRows->setValue(1);
    spnLayoutColumns->setValue(1);
}

LabelLengthBox* TcstLabel::Length(int button) const
{
    // Numbered from 1: width, length, the left, right, top and bottom margins, then the two
    // gutters. A number outside 1 to 8 takes the nearest end. The table kBox in LoadLabelStyle
    // depends on this order.
    LabelLengthBox* const boxes[] = {txtSizeWidth, txtSizeLength, txtMarginLeft, txtMarginRight,
                                     txtMarginTop, txtMarginBottom, txtGutterHorizontal, txtGutterVertical};
    return boxes[std::clamp(button, 1, 8) - 1];
}

void TcstLabel::FormActivate()
{
    LoadLabelStyle(chosenStyle_ ? chosenStyle_() : -1);
}

void TcstLabel::LoadLabelStyle(int index)
{
    // Values are put into the boxes in the order of the enum. The first missing one ends the loop
    // and the later boxes keep what they showed, but the style list is still refreshed; a length
    // that is not a number ends the loop and leaves the list alone as well.
    const LabelStyleRead r = ::LoadLabelStyle(DataFileForReading(kLabelFileName), index);
    if (r.shownIndex)
        ShownStyleIndex = *r.shownIndex;
    auto selectUnit = [](QComboBox* list, int unit) {
        // Unblocked, the new index would run the unit handler and convert numbers that are already
        // in the stored unit. A unit the list does not have selects nothing.
        const QSignalBlocker block(list);
        list->setCurrentIndex(unit >= 0 && unit < list->count() ? unit : -1);
    };
    bool stopped = false;
    for (int v = 0; v < kLabelStyleValueCount && !stopped; ++v) {
        if (!r.values[size_t(v)])
            break;
        const std::string& text = *r.values[size_t(v)];
        switch (LabelStyleValue(v)) {
        case lsSizeUnit:
            // Kept even when the list cannot show it: ConvertBoxes recognises an unknown unit and
            // then converts nothing.
            ShownSizeUnit = StrToInt(text);
            selectUnit(cmbSizeUnit, ShownSizeUnit);
            break;
        case lsMarginUnit:
            ShownMarginUnit = StrToInt(text);
            selectUnit(cmbMarginUnit, ShownMarginUnit);
            break;
        case lsGutterUnit:
            ShownGutterUnit = StrToInt(text);
            selectUnit(cmbGutterUnit, ShownGutterUnit);
            break;
        case lsLayoutRows: spnLayoutRows->setValue(StrToInt(text)); break;
        case lsLayoutColumns: spnLayoutColumns->setValue(StrToInt(text)); break;
        default: {
            // Gives the box number, as Length counts, for a value's position. The zeros are the
            // three units, which have cases of their own; position 4 leads to box 3, the left
            // margin.
            static const int kBox[] = {0, 1, 2, 0, 3, 4, 5, 6, 0, 7, 8};
            // The length boxes hold numbers only: a length that is not one
            // ends the load there, the rest keeps what it showed.
            double length = 0;
            if (!TryStrToFloat(text, length)) {
                stopped = true;
                // Leaves only the switch; the flag is what ends the loop.
                break;
            }
            Length(kBox[v])->setValue(length);
            // A group's unit precedes its lengths in this order, so the list already shows the
            // unit whose name is copied here.
            if (v == lsSizeLength)
                lblSizeLengthUnit->setText(cmbSizeUnit->currentText());
            else if (v == lsMarginRight)
                lblMarginRightUnit->setText(cmbMarginUnit->currentText());
            else if (v == lsMarginTop)
                lblMarginTopUnit->setText(cmbMarginUnit->currentText());
            else if (v == lsMarginBottom)
                lblMarginBottomUnit->setText(cmbMarginUnit->currentText());
            else if (v == lsGutterVertical)
                lblGutterVerticalUnit->setText(cmbGutterUnit->currentText());
            break;
        }
        }
    }
    if (!stopped) {
        // Filling the list would otherwise count as choosing a style and make cmbLabelStyleChange
        // store the boxes.
        const QSignalBlocker block(cmbLabelStyle);
        ShowLabelStyleList(cmbLabelStyle, r.list);
        if (r.selected)
            cmbLabelStyle->setCurrentIndex(*r.selected);
    }
    // The part content may have changed in the content setup since.
    previewInput_.parts = true;
    ReadRunContent(DataFileForReading(kLabelFileName), previewInput_);
    PreviewChanged();
}

void ShowLabelStyleList(QComboBox* box, const LabelStyleList& list)
{
    // Unless `reached` is set, the box keeps its present entries.
    if (list.reached) {
        box->clear();
        for (const std::string& name : list.names)
            box->addItem(Q(name));
        // Adding to an empty box selects the first item; this undoes it and leaves the selection
        // to the caller.
        box->setCurrentIndex(-1);
    }
    if (list.capped)
        MessageDlg(LanguageText(CurrentLanguageTable(), kTextTooManyLabelStyles), MsgType::Warning, mbOK);
}

TcstLabel::StoreResult TcstLabel::SaveLabelStyle(int index)
{
    // No label position exists without a row and a column.
    if (spnLayoutRows->value() < 1 || spnLayoutColumns->value() < 1) {
        MessageDlg(kRowsColumnsAtLeastOne, MsgType::Error, mbOK);
        return StoreResult::NotStored;
    }
    // A style that describes no sheet of labels is refused before anything is asked.
    if (const int fault = StyleFault(StyleTexts())) {
        MessageDlg(LanguageText(CurrentLanguageTable(), fault), MsgType::Error, mbOK);
        return StoreResult::NotStored;
    }
    std::optional<PrinterGeometry> printer;
    // DefaultPrinter, when set, supplies the geometry in place of the system's default printer. If
    // there is no printer at all, `printer` stays empty and the margins are not compared.
    if (DefaultPrinter) {
        printer = DefaultPrinter();
    } else {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull()) {
            QPrinter& p = ProgramPrinter();
            p.setPrinterName(info.printerName());
            printer = MinimumMarginsOf(p);
        }
    }

    bool raise = false;
    try {
        if (printer) {
            // Dots per inch become dots per millimetre: 600 dpi gives about 23.62, and a border of
            // 99 pixels then is about 4.19 mm.
            const float perMmX = float(printer->ppiX * kMmPerInchReciprocal);
            const float perMmY = float(printer->ppiY * kMmPerInchReciprocal);
            const float minLeft = float(printer->offsetX) / perMmX;
            const float minTop = float(printer->offsetY) / perMmY;
            auto mm = [this](LabelLengthBox* box) {
                // From the unit the margin boxes are in to unit 0, millimetres, so that the
                // comparison with the printer's border is in one unit.
                return float(StrToFloat(ConvertLabelUnit(box->LengthText(), ShownMarginUnit, 0)));
            };
            const float left = mm(txtMarginLeft);
            float top = mm(txtMarginTop);
            // A raise is offered only where the labels still fit the paper:
            // a sheet of stickers that reaches its edges stays as it is, and
            // printing keeps the text inside the printer's border anyway.
            auto fitsWith = [this](float newLeft, float newTop) {
                std::optional<LabelSheetStyle> style = SheetStyleOf(StyleTexts());
                if (!style)
                    return false;
                style->marginLeft = newLeft;
                style->marginTop = newTop;
                return LabelStyleFault(*style) == 0;
            };
            // Each side is judged with the other margin as entered, but not below 0. Against a
            // border of 4.2 mm a left margin of 2 is a candidate and one of 5 is not.
            const bool raiseLeft = left < minLeft && fitsWith(minLeft, std::max(top, 0.0f));
            const bool raiseTop = top < minTop && fitsWith(std::max(left, 0.0f), minTop);
            // One question covers both sides; on any answer but OK the margins stay as entered and
            // the style is still checked and written.
            if (raiseLeft || raiseTop)
                raise = MessageDlg(kMarginsOversized, MsgType::Confirmation, mbOK | mbIgnore) == mrOk;
            // The border is in millimetres and is converted back to the unit of the box before it
            // is put there.
            if (raiseLeft && raise)
                txtMarginLeft->setValue(StrToFloat(ConvertLabelUnit(LabelLengthText(minLeft), 0, ShownMarginUnit)));
            top = mm(txtMarginTop);
            if (raiseTop && top < minTop && raise)
                txtMarginTop->setValue(StrToFloat(ConvertLabelUnit(LabelLengthText(minTop), 0, ShownMarginUnit)));
        }
    } catch (const std::exception& e) {
        // A margin that could not be converted ends up here, before anything is written.
        ShowErrorBox(e.what());
        return StoreResult::NotStored;
    }

    // Raised margins may push the labels off the paper.
    const LabelStyleTexts values = StyleTexts();
    if (const int fault = StyleFault(values)) {
        MessageDlg(LanguageText(CurrentLanguageTable(), fault), MsgType::Error, mbOK);
        return StoreResult::NotStored;
    }
    if (!::SaveLabelStyle(LabelFilePathsNow(), index, values)) {
        MessageDlg(kLabelFileNotWritten, MsgType::Error, mbOK);
        return StoreResult::NotStored;
    }
    return raise ? StoreResult::MarginsRaised : StoreResult::Stored;
}

int TcstLabel::StyleFault(const LabelStyleTexts& values) const
{
    // 0 means that the style can be used; any other result is the number of the text that tells
    // why not.
    const std::optional<LabelSheetStyle> style = SheetStyleOf(values);
    if (!style)
        return kTextLabelStyleSizes;
    return LabelStyleFault(*style);
}

LabelStyleTexts TcstLabel::StyleTexts() const
{
    // Takes the committed values of the boxes, unlike PreviewValues, which also counts text being
    // typed. A unit list with nothing selected gives -1.
    LabelStyleTexts values;
    values[lsSizeUnit] = IntToStr(cmbSizeUnit->currentIndex());
    values[lsSizeWidth] = txtSizeWidth->LengthText();
    values[lsSizeLength] = txtSizeLength->LengthText();
    values[lsMarginUnit] = IntToStr(cmbMarginUnit->currentIndex());
    values[lsMarginLeft] = txtMarginLeft->LengthText();
    values[lsMarginRight] = txtMarginRight->LengthText();
    values[lsMarginTop] = txtMarginTop->LengthText();
    values[lsMarginBottom] = txtMarginBottom->LengthText();
    values[lsGutterUnit] = IntToStr(cmbGutterUnit->currentIndex());
    values[lsGutterHorizontal] = txtGutterHorizontal->LengthText();
    values[lsGutterVertical] = txtGutterVertical->LengthText();
    values[lsLayoutRows] = IntToStr(spnLayoutRows->value());
    values[lsLayoutColumns] = IntToStr(spnLayoutColumns->value());
    return values;
}

void TcstLabel::AddLabelStyle(const std::string& name)
{
    if (Trim(name).empty()) {
        MessageDlg(LanguageText(CurrentLanguageTable(), kTextLabelStyleNoName), MsgType::Error, mbOK);
        return;
    }
    if (cmbLabelStyle->count() >= kMaxLabelStyles) {
        MessageDlg(LanguageText(CurrentLanguageTable(), kTextLabelStylesFull), MsgType::Error, mbOK);
        return;
    }
    // A negative index means the file could not be written. The style is loaded again in both
    // cases, which replaces what the boxes held.
    const int index = ::AddLabelStyle(LabelFilePathsNow(), name);
    if (index >= 0)
        ShownStyleIndex = index;
    else
        MessageDlg(kLabelFileNotWritten, MsgType::Error, mbOK);
    LoadLabelStyle(-1);
}

void TcstLabel::DeleteLabelStyle(int index)
{
    if (!::DeleteLabelStyle(LabelFilePathsNow(), index))
        MessageDlg(kLabelFileNotWritten, MsgType::Error, mbOK);
    LoadLabelStyle(-1);
}

void TcstLabel::cmbLabelStyleChange(int index)
{
    // Choosing the shown style again, or the -1 of a list with no selection, must not store
    // anything.
    if (index == ShownStyleIndex || index < 0)
        return;
    // The style left behind is stored first; when it cannot be, the user
    // stays on it with the edits.
    if (SaveLabelStyle(ShownStyleIndex) == StoreResult::NotStored) {
        const QSignalBlocker block(cmbLabelStyle);
        cmbLabelStyle->setCurrentIndex(ShownStyleIndex);
        return;
    }
    // Moved on only after the save, which needs the old index: going from style 2 to 5 stores the
    // boxes under 2, then loads 5.
    ShownStyleIndex = index;
    LoadLabelStyle(index);
}

void TcstLabel::BitBtn1Click()
{
    // Without a callback, or when it returns no name, no style is added.
    const std::optional<std::string> name = askStyleName_ ? askStyleName_(QCursor::pos()) : std::nullopt;
    if (name)
        AddLabelStyle(*name);
}

void TcstLabel::BitBtn2Click()
{
    // The last style cannot be deleted.
    if (cmbLabelStyle->count() <= 1)
        return;
    if (MessageDlgAtPointer(kAreYouSure, MsgType::Confirmation, mbYes | mbNo | mbCancel, -300, 0) == mrYes)
        DeleteLabelStyle(cmbLabelStyle->currentIndex());
}

bool TcstLabel::ConvertBoxes(std::initializer_list<LabelLengthBox*> boxes, int from, int to)
{
    // From a unit the file named wrongly there is nothing to convert: the
    // numbers shown take the unit chosen.
    if (from < 0 || from > 2)
        return true;
    // Results are collected first and put into the boxes only when all have been converted. If the
    // third box fails, the first two keep their old numbers too, so a group does not mix units. 25
    // in mm becomes 2.5 in cm.
    std::vector<double> converted;
    try {
        for (LabelLengthBox* box : boxes) {
            double v = 0;
            // cleanText is what the box shows now, so a number still being typed is converted as
            // well; a text that is not a number refuses the change of unit.
            if (!TryStrToFloat(S(box->cleanText()), v))
                return false;
            const std::string text = ConvertLabelUnit(LabelLengthText(v), from, to);
            if (text.empty())
                return false;
            converted.push_back(StrToFloat(text));
        }
    } catch (const ConversionError&) {
        return false;
    }
    // The boxes keep three decimals, so a change there and back need not restore the number: 1 mm
    // is 0.03937 inch, and 0.039 is kept.
    size_t i = 0;
    for (LabelLengthBox* box : boxes)
        box->setValue(converted[i++]);
    return true;
}

void TcstLabel::ChangeUnit(QComboBox* list, int& shown, int index, std::initializer_list<LabelLengthBox*> boxes,
                           std::initializer_list<QLabel*> unitLabels)
{
    // At this point the list shows the new unit while `shown` is still that of the numbers. If
    // they cannot be converted, the list goes back, with its signal blocked so that this does not
    // count as another change.
    if (!ConvertBoxes(boxes, shown, index)) {
        const QSignalBlocker block(list);
        list->setCurrentIndex(shown);
        return;
    }
    for (QLabel* l : unitLabels)
        l->setText(list->currentText());
    // Set after the boxes have their new numbers, because the next change converts from this unit.
    shown = index;
    PreviewChanged();
}

void TcstLabel::cmbSizeUnitChange(int index)
{
    ChangeUnit(cmbSizeUnit, ShownSizeUnit, index, {txtSizeWidth, txtSizeLength}, {lblSizeLengthUnit});
}

void TcstLabel::cmbMarginUnitChange(int index)
{
    ChangeUnit(cmbMarginUnit, ShownMarginUnit, index, {txtMarginLeft, txtMarginRight, txtMarginTop, txtMarginBottom},
               {lblMarginRightUnit, lblMarginTopUnit, lblMarginBottomUnit});
}

void TcstLabel::cmbGutterUnitChange(int index)
{
    ChangeUnit(cmbGutterUnit, ShownGutterUnit, index, {txtGutterHorizontal, txtGutterVertical},
               {lblGutterVerticalUnit});
}

void TcstLabel::CSpinButtonClick(int button, bool up)
{
    LabelLengthBox* box = Length(button);
    if (up) {
        // The step size depends on the value and is left to LabelStepUp and LabelStepDown; when
        // there is no step down, the box keeps its value.
        box->setValue(LabelStepUp(box->value()));
    } else if (const auto down = LabelStepDown(box->value())) {
        box->setValue(*down);
    }
}

LabelSheetStyle TcstLabel::PreviewValues() const
{
    // What is being typed counts as soon as it is a number.
    auto typed = [](const LabelLengthBox* box) {
        double v = 0;
        if (!TryStrToFloat(S(box->cleanText()), v))
            v = box->value();
        return LabelLengthText(v);
    };
    LabelStyleTexts t;
    // These are the units the numbers are in. The lists cannot stand in for them, as they show no
    // selection for a stored unit they do not know.
    t[lsSizeUnit] = IntToStr(ShownSizeUnit);
    t[lsSizeWidth] = typed(txtSizeWidth);
    t[lsSizeLength] = typed(txtSizeLength);
    t[lsMarginUnit] = IntToStr(ShownMarginUnit);
    t[lsMarginLeft] = typed(txtMarginLeft);
    t[lsMarginRight] = typed(txtMarginRight);
    t[lsMarginTop] = typed(txtMarginTop);
    t[lsMarginBottom] = typed(txtMarginBottom);
    t[lsGutterUnit] = IntToStr(ShownGutterUnit);
    t[lsGutterHorizontal] = typed(txtGutterHorizontal);
    t[lsGutterVertical] = typed(txtGutterVertical);
    t[lsLayoutRows] = IntToStr(spnLayoutRows->value());
    t[lsLayoutColumns] = IntToStr(spnLayoutColumns->value());
    return SheetStyleInMm(t, true);
}

void TcstLabel::SetPreviewJob(const Job* job)
{
    // Only the pointer is kept, so the job must live as long as previews are drawn from it. Null
    // is allowed and leads to the sample labels.
    previewJob_ = job;
    PreviewChanged();
}

void TcstLabel::PreviewChanged()
{
    // Marked at once, rebuilt later: a paint that comes before the queued call rebuilds the
    // preview itself, and the queued call then finds it up to date.
    previewStale_ = true;
    if (previewQueued_)
        return;
    // A style load or a unit change touches several boxes at once: one
    // layout after them all.
    previewQueued_ = true;
    // With `this` as the context, Qt drops the queued call if the dialog is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the rebuild, so that a later change can queue a new call.
            previewQueued_ = false;
            Preview();
            LayoutSample->update();
        },
        Qt::QueuedConnection);
}

const LabelPreview& TcstLabel::Preview()
{
    if (!previewStale_)
        return preview_;
    // Cleared before the work starts, so a change made meanwhile marks the result stale again.
    previewStale_ = false;
    // A copy: the style and the choice of parts only are set for this preview, and previewInput_
    // keeps what was read from the label file.
    LabelRunInput in = previewInput_;
    in.style = PreviewValues();
    in.parts = true;
    in.usedSheets = in.offcuts = false;
    const Settings defaults;
    const Settings& set = previewJob_ ? previewJob_->settings : defaults;
    in.dateText = LabelDateText(set.DateFormat, LocalNow());
    // Measured with the printer labels go to, set up as a label run sets it up.
    PrinterSurface surface(ProgramPrinter());
    if (previewJob_)
        preview_ = BuildLabelPreview(surface, *previewJob_, in, set.DefFont);
    // With no job, or a job that yields no labels, sample labels are laid out instead, so the
    // style can still be judged with text in it.
    if (!previewJob_ || preview_.labels.empty()) {
        Job sample = LabelSampleJob(previewJob_ ? *previewJob_ : Job());
        // A sample made from a blank Job is given the current language table here.
        if (!previewJob_)
            sample.LanguageTable = CurrentLanguageTable();
        preview_ = BuildLabelPreview(surface, sample, in, set.DefFont);
    }
    // The note counts the cut lines; with none it becomes empty, which also removes an earlier
    // one.
    lblCutLines->setText(preview_.cutLines > 0
                             ? Q(LanguageText(CurrentLanguageTable(), kTextPreviewLinesCut) + IntToStr(preview_.cutLines))
                             : QString());
    return preview_;
}

void TcstLabel::LayoutSamplePaint(QPainter& p)
{
    // Brings the cached labels up to date first, so that their texts belong to the same values as
    // the frames drawn with them.
    const LabelPreview& content = Preview();
    PaintLabelPreview(p, LayoutSample->width(), LayoutSample->height(), PreviewValues(), &content);
}

void TcstLabel::Button1Click()
{
    // After margins were raised the dialog stays open and shows the new numbers, which are already
    // in the file.
    if (SaveLabelStyle(cmbLabelStyle->currentIndex()) == StoreResult::Stored)
        accept();
}

void TcstLabel::Button2Click()
{
    // Drops only the edits in the boxes; styles stored on a change of style, added or deleted
    // before stay that way.
    reject();
}
