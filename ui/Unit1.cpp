#include "ui/Unit1.h"
#include "ui_Unit1.h"

#include "data/AdoQuery.h"
#include "data/DataSource.h"
#include "data/Listing.h"
#include "links/PageAddress.h"
#include "lookup/Lookup.h"
#include "settings/BuildSettings.h"
#include "text/Copy.h"
#include "text/KeywordMatches.h"
#include "ui/ClickableControls.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/Scaling.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

TForm1 *Form1 = nullptr;

namespace {

// The text the pane was last given, to copy exactly while the pane still shows it.
const char *const kPaneSource = "qkPaneSource";

} // namespace

TForm1::TForm1(QWidget *parent) : TForm1(std::make_unique<Lookup>(), parent) {}

TForm1::TForm1(std::unique_ptr<Lookup> lookup, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TForm1>()), m_lookup(lookup.release())
{
    Form1 = this;
    m_lookup->setParent(this);
    buildLayout();
    bindEvents();
}

TForm1::~TForm1()
{
    // The grid goes before the model and the query it reads from.
    delete DBGrid1;
    DBGrid1 = nullptr;
    delete m_lookup;
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::buildLayout()
{
    ui->setupUi(this);
    Image1 = ui->Image1;
    PageControl1 = ui->PageControl1;
    Label7 = ui->Label7;
    DBGrid1 = ui->DBGrid1;
    Button_Copy = ui->Button_Copy;
    Button_Refresh = ui->Button_Refresh;
    Button_Search = ui->Button_Search;
    searchkeyword = ui->searchkeyword;
    Memo_Info = ui->Memo_Info;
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

    ADOQuery1 = m_lookup->query();
    DataSource1 = m_lookup->source();
    DataSource1->setErrorReporter([](const std::exception &e) { dialogs::ReportException(e); });
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setRowsShown(7); // as many names as the layout shows

    // The layout's sizes as designed, the base of every zoom.
    m_layout = std::make_unique<scaling::DesignedLayout>(this);
    m_layout->add({Image1, PageControl1, StatusBar1, Button_Web, Button_Updata, Button_Close, searchkeyword,
                   Button_Search, Button_Refresh, Button_Copy, DBGrid1, Label7, Memo_Info, Image2, Label1, Label2,
                   Label3, Edit_SoftVer, Memo1});
    applyZoom(1.0);
    PageControl1->setCurrentIndex(0);
}

void TForm1::applyFonts()
{
    // Designer cannot hold a list of fallback faces, so the fonts of the layout ("宋体" 13px,
    // "微软雅黑" 14px, each followed by Simplified Chinese faces) are set here. Sizes are logical
    // pixels: they grow with the screen's device pixel ratio and with the zoom.
    const auto px = [this](int size) { return std::max(1, scaling::Zoomed(size, zoom())); };
    setFont(fonts::Song(px(13)));
    DBGrid1->setFont(fonts::Song(px(19)));
    DBGrid1->horizontalHeader()->setFont(fonts::Song(px(13)));
    DBGrid1->verticalHeader()->setFont(fonts::Song(px(11)));
    Memo_Info->setFont(fonts::YaHei(px(14)));
    QFont status = fonts::StatusFont();
    status.setPixelSize(px(status.pixelSize()));
    StatusBar1->setFont(status);
    // The window font, set on each control that has no font of its own: inheritance through the
    // page control is not reliable once a style sheet polishes the pages.
    const QList<QWidget *> ownFont{DBGrid1, Memo_Info, StatusBar1};
    for (QWidget *child : findChildren<QWidget *>()) {
        const bool own = std::any_of(ownFont.begin(), ownFont.end(),
                                     [child](QWidget *o) { return o == child || o->isAncestorOf(child); });
        if (!own)
            child->setFont(font());
    }
}

double TForm1::zoom() const
{
    return m_layout->zoom();
}

void TForm1::applyZoom(double zoom)
{
    m_layout->setZoom(zoom);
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
    StatusPanel0->setText(m_lookup->status());
    connect(m_lookup, &Lookup::statusChanged, StatusPanel0, &QLabel::setText);
    // A new listing or search takes the marks away at once, before it even runs.
    connect(m_lookup, &Lookup::matchedKeywordChanged, this, [this](const QString &keyword) {
        if (keyword.isEmpty())
            Memo_Info->setExtraSelections({});
    });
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

void TForm1::FormCreate()
{
    setWindowTitle(windowTitle() + Edit_SoftVer->text());
    m_lookup->Deploy();
    m_lookup->FirstListing();
    layOutColumns(ColumnLayout::Keep);
    // A programmatic click: the refresh handler runs as for the user, its failure ends this sequence.
    Button_RefreshClick();
    DBGrid1->installWheelNavigation();
}

void TForm1::FormClose()
{
    m_lookup->Release();
}

void TForm1::closeEvent(QCloseEvent *e)
{
    if (!dialogs::Guarded([this] { FormClose(); })) {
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
    const std::optional<double> fit = m_layout->fitZoom(onlyIfOutside);
    if (!fit)
        return;
    if (*fit != zoom())
        applyZoom(*fit);
    else
        placeLabels();
    m_layout->centre();
}

void TForm1::Button_CloseClick()
{
    close();
}

QString TForm1::StatusText() const
{
    return StatusPanel0->text();
}

void TForm1::applyColumnLayout()
{
    // Touched only when they differ: a listing that kept its columns lays out nothing again.
    for (int hidden : {0, 2}) {
        if (!DBGrid1->isColumnHidden(hidden))
            DBGrid1->setColumnHidden(hidden, true);
    }
    const int nameWidth = scaling::Zoomed(300, zoom());
    if (DBGrid1->columnWidth(1) != nameWidth)
        DBGrid1->setColumnWidth(1, nameWidth);
    // The current cell goes to the name: keys and typing act on what the list shows.
    DBGrid1->followCurrentRecord();
}

void TForm1::layOutColumns(ColumnLayout layout)
{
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
    m_lookup->FullListing();
    layOutColumns(ColumnLayout::Apply);
}

void TForm1::Button_SearchClick()
{
    switch (m_lookup->SearchFor(searchkeyword->text())) {
    case Lookup::Search::EmptyKeyword:
        dialogs::ShowMessage(listing::EmptyKeywordMessage);
        return;
    case Lookup::Search::NoMatch:
        // Laid out after the no-match box: while it is open the empty result shows as it came.
        layOutColumns(ColumnLayout::Keep);
        dialogs::ShowMessage(listing::NoMatchMessage);
        m_lookup->FallbackListing();
        break;
    case Lookup::Search::Matched:
        break;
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
    const QString keyword = m_lookup->matchedKeyword();
    if (!keyword.isEmpty()) {
        QTextCharFormat look;
        look.setBackground(QColor(0xFF, 0xE0, 0x66));
        look.setForeground(QColor(0x20, 0x20, 0x20));
        const QString raw = Memo_Info->document()->toRawText();
        for (const matches::Range &r : matches::KeywordMatches(keyword, raw)) {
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
    showDetails(m_lookup->DetailsText());
}

void TForm1::Button_CopyClick()
{
    const Lookup::CopyOutcome copy = Lookup::Copy(MemoText(Memo_Info));
    if (!copy.text.isNull()) {
        Memo_Info->selectAll();
        CopyPlainText(QGuiApplication::clipboard(), copy.text);
    }
    dialogs::ShowMessage(copy.message);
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
