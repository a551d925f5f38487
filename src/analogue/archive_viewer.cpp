/*
 * A modal dialog showing one analogue channel's trace as a picture. It lets the operator zoom and
 * pan its axes, choose a channel, open another values file, print the picture or save it as BMP or
 * JPEG. fullRedraw paints the frame and the chosen channel's trace into the QImage picture_ with
 * the archive drawing functions. paintEvent copies that image to the window and overlays a zoom
 * box and a cursor line in an inverting mode. Every button goes through buttonChange: clear the
 * cursor line, apply one archive_view function to view_ or the shared store, redraw. A left drag
 * in the gesture region is applied by boxZoom on release, and each showing resets the axes through
 * openView.
 */
#include "analogue/archive_viewer.h"
#include "platform/qt/object_names.h"

#include "analogue/archive_drawing.h"
#include "analogue/painter_canvas.h"
#include "engine/station.h"
#include "platform/formats.h"
#include "platform/qt/jpeg_image.h"
#include "store/atomic_file.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>

namespace vx {

namespace {
// The window's outer size 1135 x 820 less its dialog frame.
constexpr QSize kClientSize(1129, 790);
// Where the picture lies on the window.
constexpr QPoint kPictureAt(8, 12);
// libjpeg's own default.
constexpr int kJpegQuality = 75;

// Where the mouse draws a zoom box or moves the cursor line (window coordinates).
bool inGestureRegion(QPoint p) {
    // In window coordinates the region is x 51..949 and y 16..614; its right bound, 950, is short
    // of the plot's 1050.
    return p.x() > 50 && p.x() < 950 && p.y() > 15 && p.y() < 615;
}

// A magnifier with "+" or "-" for the zoom buttons' glyphs.
QIcon zoomGlyph(bool in) {
    // A transparent 16 x 16 pixmap with a lens and handle and a minus bar; "in" adds the vertical
    // bar of a plus.
    QPixmap glyph(16, 16);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    p.setPen(QPen(Qt::black, 1.2));
    p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
    if (in) p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
    return QIcon(glyph);
}

// The pointer over the viewer while a redraw runs.
struct HourGlass {
    // Sets the wait cursor for the object's lifetime. Copying is deleted so each override is
    // restored exactly once.
    HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourGlass() { QApplication::restoreOverrideCursor(); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;
};
} // namespace

QByteArray encodePicture(const QImage& picture, PictureFormat format) {
    // JPEG goes through encodeJpeg at quality 75; every other format is written as BMP into a
    // memory buffer. An empty array means encoding failed, which savePicture reports.
    if (format == PictureFormat::Jpeg) return encodeJpeg(picture, kJpegQuality);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "BMP")) return {};
    return bytes;
}

ArchiveViewer::ArchiveViewer(Station& station, AnalogueStore& store, PrintDialogs& printDialogs,
                             QWidget* parent)
    : QDialog(parent), st_(station), store_(store), printDialogs_(printDialogs) {
    setObjectName("Tarchive");
    setWindowTitle("Halvorn Vuvezeriziv Ltd - Veltrix Single  Analogue Trace");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(ImageCanvas::pictureFont(9));
    resize(kClientSize);

    // It only marks where the picture goes: the window draws the picture and takes the mouse.
    pictureArea = new QWidget(this);
    // The placeholder has the picture's size at kPictureAt and lets mouse events through to the
    // dialog's own handlers.
    pictureArea->setGeometry(QRect(kPictureAt, QSize(kArchiveWidth, kArchiveHeight)));
    pictureArea->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Each button is 105 x 25 at a fixed position. autoDefault is off so that Enter does not press
    // a button that merely has focus.
    const auto button = [this](const QString& text, QPoint at, const QIcon& glyph = {}) {
        auto* b = new QPushButton(glyph, text, this);
        b->setGeometry(QRect(at, QSize(105, 25)));
        b->setAutoDefault(false);
        return b;
    };
    QStyle* s = style();
    // The first row holds ten buttons at y 676, 112 pixels apart; defaults, close and save graphic
    // sit below the right end.
    panLeftButton = button("Pan Left", {12, 676}, s->standardIcon(QStyle::SP_ArrowLeft));
    zoomInYButton = button("Zoom In Y", {124, 676}, zoomGlyph(true));
    zoomOutYButton = button("Zoom Out Y", {236, 676}, zoomGlyph(false));
    zoomInXButton = button("Zoom In X", {348, 676}, zoomGlyph(true));
    zoomOutXButton = button("Zoom Out X", {460, 676}, zoomGlyph(false));
    panDownButton = button("Pan Down", {572, 676}, s->standardIcon(QStyle::SP_ArrowDown));
    panUpButton = button("Pan Up", {684, 676}, s->standardIcon(QStyle::SP_ArrowUp));
    filesButton = button("Files", {796, 676});
    printButton = button("Print", {908, 676});
    panRightButton = button("Pan Right", {1020, 676}, s->standardIcon(QStyle::SP_ArrowRight));
    defaultsButton = button("Defaults", {908, 708});
    closeButton = button("Close", {1020, 708});
    saveGraphicButton = button("Save Graphic", {908, 740});

    channelGroup = new QGroupBox("Select Channel", this);
    channelGroup->setGeometry(344, 708, 548, 66);
    auto* grid = new QGridLayout(channelGroup);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(0);
    channels = new QButtonGroup(this);
    // Button ids 0..7 equal the channel numbers that channel() reads back through checkedId.
    for (int i = 0; i < 8; ++i) {
        auto* b = new QRadioButton(QStringLiteral("chan %1").arg(i), channelGroup);
        // Four columns filled top to bottom.
        grid->addWidget(b, i % 2, i / 2);
        channels->addButton(b, i);
        channelButtons[size_t(i)] = b;
    }
    // Channel 0 starts checked so that channel() has an id from the first drawing.
    channelButtons[0]->setChecked(true);

    fileNameLabel = new QLabel("File Name", this);
    fileNameLabel->setFont(ImageCanvas::pictureFont(10, true));
    QPalette navy = fileNameLabel->palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    fileNameLabel->setPalette(navy);
    fileNameLabel->setGeometry(13, 736, 320, 40);
    // Wraps within the 320 x 40 box so that a long path can run over more than one line.
    fileNameLabel->setWordWrap(true);
    fileNameLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The names the lab and the tests know the controls by.
    bindObjectNames({
        {pictureArea, "PaintBox1"},   {panLeftButton, "panleft"},     {zoomInYButton, "BitBtn2"},
        {zoomOutYButton, "BitBtn3"},  {zoomInXButton, "zoomin"},      {zoomOutXButton, "Zoomout"},
        {panDownButton, "pandown"},   {panUpButton, "panup"},         {filesButton, "Button4"},
        {printButton, "Button2"},     {panRightButton, "panrght"},    {defaultsButton, "Button3"},
        {closeButton, "Button5"},     {saveGraphicButton, "Button1"}, {channelGroup, "RadioGroup1"},
        {fileNameLabel, "Label1"},    {channelButtons[0], "chan0"},   {channelButtons[1], "chan1"},
        {channelButtons[2], "chan2"}, {channelButtons[3], "chan3"},   {channelButtons[4], "chan4"},
        {channelButtons[5], "chan5"}, {channelButtons[6], "chan6"},   {channelButtons[7], "chan7"},
    });

    // Clicking the channel already checked also redraws.
    connect(channels, &QButtonGroup::idClicked, this, [this] { showChannel(); });
    connect(filesButton, &QPushButton::clicked, this, [this] { openValuesFile(); });
    connect(defaultsButton, &QPushButton::clicked, this, [this] { restoreDefaults(); });
    connect(printButton, &QPushButton::clicked, this, [this] { printPicture(); });
    connect(saveGraphicButton, &QPushButton::clicked, this, [this] { saveGraphic(); });
    // Closes the dialog with result 1.
    connect(closeButton, &QPushButton::clicked, this, [this] { done(1); });
    connect(zoomOutXButton, &QPushButton::clicked, this, [this] { widenFrequencies(); });
    connect(zoomInXButton, &QPushButton::clicked, this, [this] { narrowFrequencies(); });
    connect(panLeftButton, &QPushButton::clicked, this, [this] { panToLowerFrequencies(); });
    connect(panRightButton, &QPushButton::clicked, this, [this] { panToHigherFrequencies(); });
    connect(zoomInYButton, &QPushButton::clicked, this, [this] { zoomInValues(); });
    connect(zoomOutYButton, &QPushButton::clicked, this, [this] { zoomOutValues(); });
    connect(panDownButton, &QPushButton::clicked, this, [this] { panValuesDown(); });
    connect(panUpButton, &QPushButton::clicked, this, [this] { panValuesUp(); });
}

float ArchiveViewer::minFrequency() const {
    // Asked of the instrument link each time it is needed, so it follows the unit identified at
    // that moment.
    return st_.instruments.link().minFrequency();
}

int ArchiveViewer::channel() const {
    const int id = channels->checkedId();
    // With no channel checked, channel 0 is drawn.
    return id < 0 ? 0 : id;
}

void ArchiveViewer::showEvent(QShowEvent* event) {
    // Centred on the primary screen at each showing; with no screen the dialog stays where it is.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    // Each showing resets the axes and draws a fresh picture after the base class has shown the
    // dialog.
    openView();
}

void ArchiveViewer::openView() {
    resize(kClientSize);
    activateArchive(view_, store_, minFrequency());
    // A new white image replaces picture_, discarding any traces drawn over the old one.
    picture_ = whitePicture(kArchiveWidth, kArchiveHeight);
    fullRedraw();
}

void ArchiveViewer::fullRedraw() {
    // The wait cursor stays until the picture has been redrawn and the repaint requested.
    HourGlass busy;
    {
        // The frame's canvas ends before drawTrace makes its own canvas on the same image.
        ImageCanvas canvas(picture_);
        drawArchiveFrame(canvas, store_, view_, st_.setup.settings().colours);
    }
    drawTrace();
    showPicture();
}

void ArchiveViewer::drawTrace() {
    // Draws over whatever picture_ holds. Without a frame drawn first, traces pile up over one
    // another.
    ImageCanvas canvas(picture_);
    drawArchiveTrace(canvas, store_, view_, channel(), st_.setup.settings().colours);
}

void ArchiveViewer::showPicture() {
    // Drops both overlays and asks for a repaint; view_.cursorx is left as it is.
    cursorLine_.reset();
    rubber_.reset();
    update();
}

void ArchiveViewer::paintEvent(QPaintEvent*) {
    // The caption follows the store's file name on every paint, so a file opened from another
    // window shows on the next paint.
    const QString file =
        QString::fromLocal8Bit(store_.fileName.data(), qsizetype(store_.fileName.size()));
    if (fileNameLabel->text() != file) fileNameLabel->setText(file);
    QPainter p(this);
    p.drawImage(kPictureAt, picture_);
    // With no box and no cursor line, only the picture is drawn.
    if (!rubber_ && !cursorLine_) return;
    // The box and the cursor line invert what lies under them, so they show on any colours.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setBrush(Qt::NoBrush);
    if (rubber_) {
        p.setPen(QPen(Qt::red, 0));
        // A width-0 pen is one pixel wide. Shrinking the rectangle by one keeps its right and
        // bottom edges inside the box.
        p.drawRect(rubber_->adjusted(0, 0, -1, -1));
    }
    if (cursorLine_) {
        QPen dashed(Qt::blue, 0);
        dashed.setDashPattern({6, 2});
        p.setPen(dashed);
        // Runs from window y 15 to 615 at the x last given to moveCursorLine.
        p.drawLine(*cursorLine_, 15, *cursorLine_, 615);
    }
}

void ArchiveViewer::eraseCursorLine() {
    // A repaint is only requested if a line was showing, while cursorx always returns to 50.
    if (cursorLine_) update();
    cursorLine_.reset();
    view_.cursorx = 50;
}

void ArchiveViewer::moveCursorLine(int x) {
    cursorLine_ = x;
    // cursorx keeps the window x of the line.
    view_.cursorx = uint16_t(x);
    update();
}

void ArchiveViewer::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A left press inside the region starts a box with both corners at the press point. A right
    // press anywhere starts cursor mode with no line showing. A left press outside the region does
    // nothing.
    if (event->button() == Qt::LeftButton && inGestureRegion(at)) {
        zoomBoxActive_ = dragging_ = true;
        boxStart_ = boxCorner_ = at;
        setCursor(Qt::SizeAllCursor);
    } else if (event->button() == Qt::RightButton) {
        cursorMode_ = true;
        eraseCursorLine();
    }
}

void ArchiveViewer::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const bool inside = inGestureRegion(at);
    // While the box is being dragged, the corner follows the pointer only inside the region.
    // Outside, the box keeps its last corner and the cursor shows the drag is refused.
    if (zoomBoxActive_) {
        if (inside && dragging_) {
            boxCorner_ = at;
            // From the start to the pointer, the pointer's own row and column left out.
            const QRect box = QRect(boxStart_, at).normalized().adjusted(0, 0, -1, -1);
            // A box with no width or height after the adjustment, as when the pointer is on the
            // start's row or column, shows no outline.
            if (box.isEmpty())
                rubber_.reset();
            else
                rubber_ = box;
            update();
        } else if (!inside && dragging_) {
            setCursor(Qt::ForbiddenCursor);
        }
    }
    // The line follows the pointer's x only inside the region; outside, it stays at its last
    // place.
    if (cursorMode_ && inside) moveCursorLine(at.x());
}

// A release of any button ends both modes and redraws fully, which also removes the box and the
// line.
void ArchiveViewer::mouseReleaseEvent(QMouseEvent*) {
    unsetCursor();
    if (zoomBoxActive_) {
        eraseCursorLine();
        if (dragging_) {
            // The box as last drawn inside the region is applied. If boxZoom refuses it, view_ is
            // unchanged and the redraw shows the same axes.
            boxZoom(view_, boxStart_.x(), boxStart_.y(), boxCorner_.x(), boxCorner_.y());
            dragging_ = false;
        }
    }
    cursorMode_ = false;
    zoomBoxActive_ = false;
    fullRedraw();
}

void ArchiveViewer::showChannel() {
    fullRedraw();
}

// Every button action goes through here, so each one clears the cursor line, changes the axes,
// then redraws the whole picture.
template <class Change> void ArchiveViewer::buttonChange(Change change) {
    eraseCursorLine();
    change();
    fullRedraw();
}

void ArchiveViewer::widenFrequencies() {
    // The lowest frequency is read at the moment of the click.
    buttonChange([this] { zoomOutX(view_, store_, minFrequency()); });
}

void ArchiveViewer::narrowFrequencies() {
    buttonChange([this] { zoomInX(view_, store_); });
}

void ArchiveViewer::panToLowerFrequencies() {
    buttonChange([this] { panLeft(store_, minFrequency()); });
}

void ArchiveViewer::panToHigherFrequencies() {
    buttonChange([this] { panRight(store_); });
}

void ArchiveViewer::zoomInValues() {
    buttonChange([this] { zoomInY(view_); });
}

void ArchiveViewer::zoomOutValues() {
    buttonChange([this] { zoomOutY(view_); });
}

void ArchiveViewer::panValuesDown() {
    buttonChange([this] { panDown(view_); });
}

void ArchiveViewer::panValuesUp() {
    buttonChange([this] { panUp(view_); });
}

void ArchiveViewer::restoreDefaults() {
    buttonChange([this] { archiveDefaults(view_, store_, minFrequency()); });
}

void ArchiveViewer::openValuesFile() {
    // On cancel or failure the store is unchanged, and the same trace is drawn again over itself.
    chooseAndOpenAnalogueValues(store_, st_.sv.op, st_.setup.settings().fileDelimiter);
    // The channel's trace over what the picture shows; the next full redraw shows it alone.
    drawTrace();
    showPicture();
}

void ArchiveViewer::reportError(const std::string& text) {
    st_.sv.op.message(MessageKind::Error, text);
}

void ArchiveViewer::printPicture() {
    // Null when the print dialog is cancelled; nothing is printed then.
    Printer* printer = printDialogs_.printDialog(kArchiveDocument, this);
    if (!printer) return;
    const auto failed = [&] {
        const QString reason = printer->errorText();
        // A document broken off is closed, so the printer is free for the next one.
        if (printer->painter().isActive()) printer->end();
        // An empty error text is reported with a generic message.
        reportError(reason.isEmpty() ? std::string("The printer failed.") : reason.toStdString());
    };
    // A document that cannot begin is reported and nothing is drawn.
    if (!printer->begin(kArchiveDocument, true)) return failed();
    const QSize page = printer->pageSize();
    // Maps a layout of 1000 x 760 onto the page. A 4960 x 7016 page gives xScale 4.96 and yScale
    // about 9.23. The picture then goes at top 9 with a size of 4960 x 5539.
    const float yScale = float(page.height()) / 760;
    const float xScale = float(page.width()) / 1000;
    const int top = int(fmt::roundEven(yScale));
    // The picture spans the page's width, so it starts at the page's left edge.
    const QRect at(0, top, int(fmt::roundEven(double(xScale) * 1000)),
                   int(fmt::roundEven(double(yScale) * 600)));
    QPainter& p = printer->painter();
    p.setRenderHint(QPainter::LosslessImageRendering);
    // The image is stretched to fill the rectangle, whatever its own 1100 x 650 proportions.
    p.drawImage(at, picture_);
    // A failure to finish the document is reported the same way as a failure to begin.
    if (!printer->end()) failed();
}

void ArchiveViewer::saveGraphic() {
    FileDialogSpec spec;
    spec.title = "Save  Image ";
    spec.filterName = "Bitmap File";
    spec.filterPattern = "BMP";
    spec.moreFilters = {{"JPEG File", "JPG"}};
    // The file written is the chosen name with the extension added, so the question about
    // replacing a file is asked about that one (below), not about the name typed.
    spec.overwritePrompt = false;
    const std::optional<ChosenFile> chosen = st_.sv.op.saveFileAndFilter(spec);
    if (!chosen) return;
    // The filter chosen decides both the extension added to the path and the encoding; any other
    // filter index saves nothing.
    if (chosen->filter == 0) savePicture(chosen->path + ".BMP", PictureFormat::Bitmap);
    if (chosen->filter == 1) savePicture(chosen->path + ".JPG", PictureFormat::Jpeg);
}

void ArchiveViewer::savePicture(const std::string& path, PictureFormat format) {
    const QString name = QString::fromLocal8Bit(path.data(), qsizetype(path.size()));
    // The question about replacing a file is asked about the final name. Declining it saves
    // nothing and reports nothing.
    if (QFileInfo::exists(name) &&
        !st_.sv.op.ask(MessageKind::Confirmation,
                       path + " already exists.\nDo you want to replace it?"))
        return;
    const QByteArray bytes = encodePicture(picture_, format);
    // An encoding that produced no bytes is reported as a file that cannot be written.
    if (bytes.isEmpty()) return reportError("Cannot write file \"" + path + "\"");
    const Result<> saved =
        writeFileAtomically(path, std::string_view(bytes.constData(), size_t(bytes.size())));
    // The reason from the atomic write is shown in an error box.
    if (!saved) reportError(saved.reason());
}

} // namespace vx
