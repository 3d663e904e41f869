#include "ui/Unit1.h"
#include "ui_Unit1.h"

#include "data/AdoComponents.h"
#include "data/DataSource.h"
#include "data/Deployment.h"
#include "data/Listing.h"
#include "links/PageAddress.h"
#include "settings/BuildSettings.h"
#include "text/Copy.h"
#include "text/DetailsStyle.h"
#include "text/DetailsText.h"
#include "text/KeywordMatches.h"
#include "text/ReadingSize.h"
#include "ui/ClickableControls.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/ReadingZoom.h"
#include "ui/Scaling.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

TForm1 *Form1 = nullptr;

namespace {

// Hands every event of the watched objects to one function; true means consumed.
class FunctionFilter : public QObject {
public:
    FunctionFilter(std::function<bool(QObject *, QEvent *)> f, QObject *parent) : QObject(parent), m_f(std::move(f)) {}
    bool eventFilter(QObject *watched, QEvent *event) override { return m_f(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> m_f;
};

// The text the pane was last given, to copy exactly while the pane still shows it.
const char *const kPaneSource = "qkPaneSource";

// Room for a window manager's frame before the window is mapped and its real frame is known.
const QMargins kFrameAllowance(4, 40, 4, 4);

} // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TForm1>())
{
    Form1 = this;
    buildLayout();
    bindEvents();
    bindKeys();
}

TForm1::~TForm1()
{
    // The grid and the model go before the query and the connection they read from.
    delete DBGrid1;
    DBGrid1 = nullptr;
    delete DataSource1;
    delete ADOQuery1;
    delete ADOConnection1;
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::buildLayout()
{
    ui->setupUi(this);
    Image1 = ui->Image1;
    PageControl1 = ui->PageControl1;
    TabSheet1 = ui->TabSheet1;
    GroupBox1 = ui->GroupBox1;
    Label7 = ui->Label7;
    DBGrid1 = ui->DBGrid1;
    Button_Copy = ui->Button_Copy;
    Button_Refresh = ui->Button_Refresh;
    Button_Search = ui->Button_Search;
    searchkeyword = ui->searchkeyword;
    Memo_Info = ui->Memo_Info;
    TabSheet2 = ui->TabSheet2;
    GroupBox2 = ui->GroupBox2;
    Label1 = ui->Label1;
    Label2 = ui->Label2;
    Label3 = ui->Label3;
    Image2 = ui->Image2;
    Edit_SoftVer = ui->Edit_SoftVer;
    Memo1 = ui->Memo1;
    StatusBar1 = ui->StatusBar1;
    Button_Close = ui->Button_Close;
    Button_Updata = ui->Button_Updata;
    Button_Web = ui->Button_Web;

    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    QIcon icon;
    icon.addFile(QStringLiteral(":/images/book-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/images/book-48.png"), QSize(48, 48));
    setWindowIcon(icon);
    // Values of the build, not of the layout.
    Edit_SoftVer->setText(settings::Version());
    Label3->setText(Label3->text() + QLatin1Char(' ') + settings::WebsiteHost());

    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    for (QLabel *panel : {StatusPanel0, StatusPanel1}) {
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel->setTextFormat(Qt::PlainText);
        StatusBar1->addWidget(panel);
    }
    for (QPushButton *b : findChildren<QPushButton *>())
        PressOnEnter(b);

    ADOConnection1 = new AdoConnection(std::make_unique<DataFile>());
    ADOQuery1 = new AdoQuery(ADOConnection1);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    ADOQuery1->SQL() = QStringList{listing::FallbackStatement};
    DataSource1 = new DataSource(ADOQuery1);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->setErrorReporter([](const std::exception &e) { dialogs::ReportException(e); });
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setRowsShown(7); // as many names as the layout shows
    // Section labels in bold and the caution set apart; drawing only, like the search marks.
    new details::Highlighter(Memo_Info->document(),
                             details::CautionColoursFor(Memo_Info->palette().color(QPalette::Base)));
    m_reading = new ReadingZoom(this, {Memo_Info, Memo1}, [this] { applyFonts(); });

    // The layout's sizes as designed, the base of every zoom.
    for (QWidget *w : {static_cast<QWidget *>(Image1), static_cast<QWidget *>(PageControl1), static_cast<QWidget *>(StatusBar1),
                       static_cast<QWidget *>(Button_Web), static_cast<QWidget *>(Button_Updata),
                       static_cast<QWidget *>(Button_Close), static_cast<QWidget *>(searchkeyword),
                       static_cast<QWidget *>(Button_Search), static_cast<QWidget *>(Button_Refresh),
                       static_cast<QWidget *>(Button_Copy), static_cast<QWidget *>(DBGrid1), static_cast<QWidget *>(Label7),
                       static_cast<QWidget *>(Memo_Info), static_cast<QWidget *>(Image2), static_cast<QWidget *>(Label1),
                       static_cast<QWidget *>(Label2), static_cast<QWidget *>(Label3), static_cast<QWidget *>(Edit_SoftVer),
                       static_cast<QWidget *>(Memo1)})
        m_designGeometry.insert(w, w->geometry());
    m_designGeometry.insert(this, QRect(QPoint(), minimumSize()));
    applyZoom(1.0);
    PageControl1->setCurrentIndex(0);
}

void TForm1::applyFonts()
{
    // Designer cannot hold a list of fallback faces, so the fonts of the layout ("宋体" 13px,
    // "微软雅黑" 14px, each followed by Simplified Chinese faces) are set here. Sizes are logical
    // pixels: they grow with the screen's device pixel ratio and with the zoom.
    const auto px = [this](int size) { return std::max(1, scaling::Zoomed(size, m_zoom)); };
    setFont(fonts::Song(px(13)));
    // The title row first: the list sizes it and its rows when its own font changes.
    DBGrid1->horizontalHeader()->setFont(fonts::Song(px(13)));
    DBGrid1->verticalHeader()->setFont(fonts::Song(px(11)));
    DBGrid1->setFont(fonts::Song(px(19)));
    // The panes' text at the reader's own size; the notes keep their design ratio to the pane.
    const int reader = m_reading ? m_reading->pixels() : reading::kDesignPixels;
    Memo_Info->setFont(fonts::YaHei(px(reader)));
    Memo1->setFont(fonts::Song(px(int(std::lround(13.0 * reader / reading::kDesignPixels)))));
    QFont status = fonts::StatusFont();
    status.setPixelSize(px(status.pixelSize()));
    StatusBar1->setFont(status);
    // The panels do not inherit it once the style sheet has polished them.
    StatusPanel0->setFont(status);
    StatusPanel1->setFont(status);
    // The window font, set on each control that has no font of its own: inheritance through the
    // page control is not reliable once a style sheet polishes the pages.
    const QList<QWidget *> ownFont{DBGrid1, Memo_Info, Memo1, StatusBar1};
    for (QWidget *child : findChildren<QWidget *>()) {
        const bool own = std::any_of(ownFont.begin(), ownFont.end(),
                                     [child](QWidget *o) { return o == child || o->isAncestorOf(child); });
        if (!own)
            child->setFont(font());
    }
}

void TForm1::applyZoom(double zoom)
{
    m_zoom = zoom;
    setFixedSize(scaling::Zoomed(m_designGeometry.value(this), zoom).size());
    for (auto it = m_designGeometry.cbegin(); it != m_designGeometry.cend(); ++it) {
        if (it.key() != this)
            it.key()->setGeometry(scaling::Zoomed(it.value(), zoom));
    }
    applyFonts();
    StatusPanel0->setFixedWidth(scaling::Zoomed(300, zoom));
    StatusPanel1->setFixedWidth(scaling::Zoomed(150, zoom));
    // The portrait is drawn at its own size, cut off where it does not fit; on a scaled screen it
    // is resampled once to the device's pixels instead of being stretched when painted.
    QPixmap portrait(QStringLiteral(":/images/portrait.jpg"));
    const double dpr = devicePixelRatioF();
    if (!portrait.isNull() && (zoom != 1.0 || dpr != 1.0)) {
        portrait = portrait.scaled(portrait.size() * zoom * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        portrait.setDevicePixelRatio(dpr);
    }
    Image2->setPixmap(portrait);
    if (ADOQuery1 && ADOQuery1->Active())
        applyColumnLayout();
    placeLabels();
}

void TForm1::placeLabels()
{
    for (QLabel *l : {Label1, Label2, static_cast<QLabel *>(Label3), Label7}) {
        l->ensurePolished();
        l->resize(l->sizeHint());
    }
    // The disclaimer sits in the gap between the list and the details pane, touching neither.
    const int gapTop = DBGrid1->geometry().bottom() + 1;
    const int gapBottom = Memo_Info->y();
    const int y = gapTop + std::max(0, (gapBottom - gapTop - Label7->height()) / 2);
    Label7->move(Label7->x(), std::min(y, gapBottom - Label7->height()));
    // The version's caption on the line of the field's text.
    Edit_SoftVer->ensurePolished();
    const QRect caret = Edit_SoftVer->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int textMiddle = Edit_SoftVer->y() + caret.center().y();
    Label2->move(Label2->x(), textMiddle - (Label2->height() - 1) / 2);
}

void TForm1::bindEvents()
{
    auto bind = [this](auto *sender, auto signal, void (TForm1::*handler)()) {
        connect(sender, signal, this, [this, handler] { dialogs::Guarded([&] { (this->*handler)(); }); });
    };
    bind(Button_Close, &QPushButton::clicked, &TForm1::Button_CloseClick);
    bind(Button_Search, &QPushButton::clicked, &TForm1::Button_SearchClick);
    bind(Button_Refresh, &QPushButton::clicked, &TForm1::Button_RefreshClick);
    bind(searchkeyword, &KeywordEdit::clicked, &TForm1::searchkeywordClick);
    bind(searchkeyword, &KeywordEdit::doubleClicked, &TForm1::searchkeywordDblClick);
    bind(DBGrid1, &DbGrid::cellClick, &TForm1::DBGrid1CellClick);
    bind(Button_Copy, &QPushButton::clicked, &TForm1::Button_CopyClick);
    bind(Button_Web, &QPushButton::clicked, &TForm1::Button_WebClick);
    bind(Image1, &ClickLabel::clicked, &TForm1::Image1Click);
    bind(Label3, &ClickLabel::clicked, &TForm1::Label3Click);
    bind(Button_Updata, &QPushButton::clicked, &TForm1::Button_UpdataClick);
}

void TForm1::bindKeys()
{
    // Straight to the keyword: typing then replaces it (a click still empties the box).
    for (const QKeySequence &keys : {QKeySequence(QKeySequence::Find), QKeySequence(Qt::Key_Find)}) {
        auto *find = new QShortcut(keys, this);
        connect(find, &QShortcut::activated, this, [this] {
            searchkeyword->setFocus(Qt::ShortcutFocusReason);
            searchkeyword->selectAll();
        });
    }
}

void TForm1::FormCreate()
{
    setWindowTitle(windowTitle() + Edit_SoftVer->text());
    ADOConnection1->dataFile().Deploy(QStringLiteral("_"), QStringLiteral("mdb"));
    reopenQuery(listing::FallbackStatement, {}, ColumnLayout::Keep);
    setStatus(listing::FullListCountText(ADOQuery1->RecordCount()));
    // A programmatic click: the refresh handler runs as for the user, its failure ends this sequence.
    Button_RefreshClick();
    installGridWindowProc();
}

void TForm1::FormClose()
{
    ADOConnection1->close();
    ADOConnection1->dataFile().Release();
}

void TForm1::closeEvent(QCloseEvent *e)
{
    // The close runs even behind an open box: a signal closes the window while one is open.
    if (!dialogs::Guarded([this] { FormClose(); }, dialogs::WhileBoxOpen::Run)) {
        e->ignore();
        return;
    }
    e->accept();
}

void TForm1::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_centred)
        return;
    m_centred = true;
    fitToScreen(false);
    // Once a window manager has framed the window its real frame is known: if that frame is
    // taller than the room left for it, fit again.
    QTimer::singleShot(500, this, [this] { fitToScreen(true); });
}

void TForm1::fitToScreen(bool onlyIfOutside)
{
    const QScreen *s = screen();
    if (!s)
        return;
    // The frame, not the client area, has to fit and is centred. Before the window manager has
    // framed the window its margins are unknown: leave room for a title bar.
    const QRect client = geometry();
    const QRect outer = frameGeometry();
    QMargins frame(client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
                   outer.bottom() - client.bottom());
    const QRect available = s->availableGeometry();
    if (onlyIfOutside && (frame.isNull() || available.contains(outer)))
        return;
    if (frame.isNull())
        frame = kFrameAllowance;
    const QSize design = m_designGeometry.value(this).size();
    const double zoom = scaling::FitZoom(design.grownBy(frame), available.size(), s->devicePixelRatio());
    if (zoom != m_zoom)
        applyZoom(zoom);
    else
        placeLabels();
    const QSize framed = size().grownBy(frame);
    QPoint topLeft = available.center() - QPoint(framed.width() / 2, framed.height() / 2);
    topLeft.setX(std::max(topLeft.x(), available.left()));
    topLeft.setY(std::max(topLeft.y(), available.top()));
    move(topLeft);
}

void TForm1::Button_CloseClick()
{
    close();
}

QString TForm1::StatusText() const
{
    return StatusPanel0->text();
}

void TForm1::setStatus(const QString &text)
{
    StatusPanel0->setText(text);
}

void TForm1::applyColumnLayout()
{
    // Touched only when they differ: a listing that kept its columns lays out nothing again.
    for (int hidden : {0, 2}) {
        if (!DBGrid1->isColumnHidden(hidden))
            DBGrid1->setColumnHidden(hidden, true);
    }
    const int nameWidth = scaling::Zoomed(300, m_zoom);
    if (DBGrid1->columnWidth(1) != nameWidth)
        DBGrid1->setColumnWidth(1, nameWidth);
    // The current cell goes to the name: keys and typing act on what the list shows.
    DBGrid1->followCurrentRecord();
}

void TForm1::reopenQuery(const QString &statement, const QVariantList &parameters, ColumnLayout layout)
{
    try {
        // One listing after another keeps the list's columns: only the rows are replaced.
        ADOQuery1->SQL().clear();
        ADOQuery1->SQL().append(statement);
        ADOQuery1->setParameters(parameters);
        ADOQuery1->Reopen();
    } catch (...) {
        // The list is empty now; the status line says nothing rather than a count it no longer shows.
        setStatus(QString());
        throw;
    }
    if (layout == ColumnLayout::Apply) {
        applyColumnLayout();
    } else if (ADOQuery1->Eof()) {
        // An empty result stays on screen while the no-match box is open: it shows the columns
        // as a new listing lays them out. Any other result is laid out before it is painted.
        DBGrid1->showDefaultColumns();
        DBGrid1->followCurrentRecord();
    }
}

void TForm1::Button_RefreshClick()
{
    m_matchedKeyword.clear();
    Memo_Info->setExtraSelections({});
    reopenQuery(listing::FullListStatement, {}, ColumnLayout::Apply);
    setStatus(listing::FullListCountText(ADOQuery1->RecordCount()));
}

void TForm1::Button_SearchClick()
{
    const QString keyword = searchkeyword->text();
    if (const QString refusal = listing::KeywordRefusal(keyword); !refusal.isEmpty()) {
        dialogs::ShowMessage(refusal);
        return;
    }
    m_matchedKeyword.clear();
    Memo_Info->setExtraSelections({});
    const QString pattern = listing::LikePattern(keyword);
    // Laid out after the no-match box: while it is open the empty result shows as it came.
    reopenQuery(listing::SearchStatement, {pattern, pattern}, ColumnLayout::Keep);
    setStatus(listing::SearchCountText(keyword, ADOQuery1->RecordCount()));
    if (ADOQuery1->Eof()) {
        dialogs::ShowMessage(listing::NoMatchMessage);
        reopenQuery(listing::FallbackStatement, {}, ColumnLayout::Keep);
    } else {
        m_matchedKeyword = keyword;
    }
    applyColumnLayout();
}

void TForm1::searchkeywordClick()
{
    searchkeyword->clear();
}

void TForm1::searchkeywordDblClick()
{
    searchkeyword->clear();
}

QString TForm1::MemoText(const QPlainTextEdit *memo)
{
    // Not toPlainText(): it turns no-break spaces into spaces and Unicode separators into "\n".
    return PaneCopyText(memo->document()->toRawText(), memo->property(kPaneSource).toString());
}

void TForm1::showDetails(const QString &text)
{
    Memo_Info->setPlainText(text);
    Memo_Info->setProperty(kPaneSource, text);
    highlightMatches();
}

void TForm1::highlightMatches()
{
    // Marks only: the text, the copy and the selection stay as they are.
    QList<QTextEdit::ExtraSelection> marks;
    if (!m_matchedKeyword.isEmpty()) {
        QTextCharFormat look;
        look.setBackground(QColor(0xFF, 0xE0, 0x66));
        look.setForeground(QColor(0x20, 0x20, 0x20));
        const QString raw = Memo_Info->document()->toRawText();
        for (const matches::Range &r : matches::KeywordMatches(m_matchedKeyword, raw)) {
            QTextCursor c(Memo_Info->document());
            c.setPosition(r.start);
            c.setPosition(r.start + r.length, QTextCursor::KeepAnchor);
            marks.append(QTextEdit::ExtraSelection{c, look});
        }
    }
    Memo_Info->setExtraSelections(marks);
}

void TForm1::DBGrid1CellClick()
{
    const QString name = ADOQuery1->FieldAsString(1);
    const QString text = ADOQuery1->FieldAsString(2);
    showDetails(ComposeDetailsText(name, text, settings::SourceSiteHost(), settings::CreditLabel()));
}

void TForm1::Button_CopyClick()
{
    const QString text = MemoText(Memo_Info);
    if (text.isEmpty()) {
        dialogs::ShowMessage(QStringLiteral("请选择一条信息再复制！"));
        return;
    }
    Memo_Info->selectAll();
    CopyPlainText(QGuiApplication::clipboard(), text);
    dialogs::ShowMessage(QStringLiteral("该信息已经拷贝到剪切板."));
}

void TForm1::openLink(const QString &host)
{
    OpenPage(ComposePageAddress(host, Edit_SoftVer->text()));
}

void TForm1::Button_WebClick()
{
    openLink(settings::WebsiteHost());
}

void TForm1::Image1Click()
{
    openLink(settings::WebsiteHost());
}

void TForm1::Label3Click()
{
    openLink(settings::WebsiteHost());
}

void TForm1::Button_UpdataClick()
{
    openLink(settings::UpdateHost());
}

void TForm1::installGridWindowProc()
{
    if (m_gridFilter)
        return;
    m_gridFilter = new FunctionFilter([this](QObject *o, QEvent *e) { return GridWindowProc(o, e); }, DBGrid1);
    // Every part of the list: cells, scroll bars, title row, indicator column, the corner button
    // where they meet, and the frame around them. Cell editors are added as they open.
    QList<QObject *> parts{DBGrid1, DBGrid1->viewport(), DBGrid1->verticalScrollBar(), DBGrid1->horizontalScrollBar(),
                           DBGrid1->horizontalHeader(), DBGrid1->verticalHeader(),
                           DBGrid1->horizontalHeader()->viewport(), DBGrid1->verticalHeader()->viewport()};
    for (QAbstractButton *corner : DBGrid1->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
        parts.append(corner);
    for (QObject *part : parts)
        part->installEventFilter(m_gridFilter);
    for (QWidget *editor : DBGrid1->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        editor->installEventFilter(m_gridFilter);
}

bool TForm1::GridWindowProc(QObject *target, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded && target == DBGrid1->viewport()) {
        // A cell editor: the wheel over it moves the list as well.
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(m_gridFilter);
        return false;
    }
    if (event->type() != QEvent::Wheel)
        return false;
    auto *wheel = static_cast<QWheelEvent *>(event);
    // X11 turns a vertical wheel with Alt held into a horizontal one; it moves the row like the
    // others. A horizontal wheel of its own keeps the list's own handling.
    const bool alt = wheel->modifiers() & Qt::AltModifier;
    QPoint angle = wheel->angleDelta();
    QPoint pixels = wheel->pixelDelta();
    if (alt && angle.y() == 0 && pixels.y() == 0) {
        angle = QPoint(0, angle.x());
        pixels = QPoint(0, pixels.x());
    }
    if (angle.y() == 0 && angle.x() != 0)
        return false;
    // A touchpad gesture opens and closes with events that carry no turn at all: they move nothing,
    // so a gesture does not jump a row on its own.
    if ((wheel->phase() == Qt::ScrollBegin || wheel->phase() == Qt::ScrollEnd) && angle.isNull() && pixels.isNull())
        return true;
    const int delta = angle.y() != 0 ? angle.y() : pixels.y();
    dialogs::Guarded([&] {
        AdoQuery *dataSet = DBGrid1->dataSource()->DataSet();
        if (!dataSet || !dataSet->Active())
            return; // an empty list after a failed listing: nothing to move
        // An open editor is saved first, on its own row; the move then posts the row, and the
        // highlight follows the record.
        DBGrid1->commitEditor();
        dataSet->MoveBy(delta < 0 ? 1 : -1);
    });
    return true;
}
