#include "ui/Unit1.h"

#include "data/AdoComponents.h"
#include "settings/BuildSettings.h"
#include "text/Copy.h"
#include "data/DataSource.h"
#include "ui/DbGrid.h"
#include "data/Deployment.h"
#include "text/DetailsText.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "data/Listing.h"
#include "links/PageAddress.h"
#include "ui/ClickableControls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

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

template <typename T>
T *make(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QWidget *page(QTabWidget *pages, const char *name, const QString &title)
{
    auto *p = make<QWidget>(pages, name);
    pages->addTab(p, title);
    return p;
}

// A child that fills its parent whatever the parent's size (the tab header's height is the toolkit's).
template <typename T>
T *filling(QWidget *parent, const char *name)
{
    auto *w = make<T>(parent, name);
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(w);
    return w;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *b = make<QPushButton>(parent, name);
    b->setText(text);
    b->setGeometry(geometry);
    // No default button: Enter presses nothing.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLabel *label(QLabel *l, const QString &text, const QPoint &at)
{
    l->setText(text);
    l->move(at);
    l->adjustSize();
    l->setFocusPolicy(Qt::NoFocus);
    return l;
}

} // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    buildLayout();
    bindEvents();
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
    setWindowTitle(QStringLiteral("QuelorinKelvaro查询"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(543, 661);
    setFont(fonts::Song(13));
    QIcon icon;
    icon.addFile(QStringLiteral(":/images/book-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/images/book-48.png"), QSize(48, 48));
    setWindowIcon(icon);
    // Taskbars that show a window's icon name show the application title; the caption keeps the version.
    setWindowIconText(QStringLiteral("QuelorinKelvaro"));

    Image1 = make<ClickLabel>(this, "Image1");
    Image1->setGeometry(0, 0, 543, 175);
    Image1->setPixmap(QPixmap(QStringLiteral(":/images/banner.jpg")));
    Image1->setScaledContents(true);

    PageControl1 = make<QTabWidget>(this, "PageControl1");
    PageControl1->setGeometry(0, 175, 543, 426);
    PageControl1->setDocumentMode(false);

    TabSheet1 = page(PageControl1, "TabSheet1", QStringLiteral("信息管理"));
    GroupBox1 = filling<QGroupBox>(TabSheet1, "GroupBox1");

    searchkeyword = make<KeywordEdit>(GroupBox1, "searchkeyword");
    searchkeyword->setGeometry(8, 12, 249, 21);
    searchkeyword->setText(QStringLiteral("请输入搜索关键词"));
    Button_Search = button(GroupBox1, "Button_Search", QStringLiteral("搜索"), QRect(283, 9, 75, 25));
    Button_Refresh = button(GroupBox1, "Button_Refresh", QStringLiteral("刷新"), QRect(363, 9, 75, 25));
    Button_Copy = button(GroupBox1, "Button_Copy", QStringLiteral("复制"), QRect(443, 9, 75, 25));

    DBGrid1 = make<DbGrid>(GroupBox1, "DBGrid1");
    DBGrid1->setGeometry(7, 37, 520, 181);
    DBGrid1->setFont(fonts::Song(19));
    DBGrid1->horizontalHeader()->setFont(fonts::Song(13));
    DBGrid1->verticalHeader()->setFont(fonts::Song(11));

    Label7 = label(make<QLabel>(GroupBox1, "Label7"), QStringLiteral("所有数据均系根据Kelvaro书籍搜集整理，仅供参考。"),
                   QPoint(9, 222));

    Memo_Info = make<QPlainTextEdit>(GroupBox1, "Memo_Info");
    Memo_Info->setGeometry(7, 240, 519, 153);
    Memo_Info->setFont(fonts::YaHei(14));
    Memo_Info->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo_Info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo_Info->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo_Info->setTabChangesFocus(true);

    TabSheet2 = page(PageControl1, "TabSheet2", QStringLiteral("关于我们"));
    GroupBox2 = filling<QGroupBox>(TabSheet2, "GroupBox2");

    Image2 = make<QLabel>(GroupBox2, "Image2");
    Image2->setGeometry(40, 32, 129, 185);
    // Drawn at its own size from the top-left corner; what does not fit is cut off.
    Image2->setPixmap(QPixmap(QStringLiteral(":/images/portrait.jpg")));
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image2->setScaledContents(false);
    Label1 = label(make<QLabel>(GroupBox2, "Label1"), QStringLiteral("软件名称：QuelorinKelvaro查询"), QPoint(184, 56));
    Label2 = label(make<QLabel>(GroupBox2, "Label2"), QStringLiteral("软件版本："), QPoint(184, 80));
    Edit_SoftVer = make<QLineEdit>(GroupBox2, "Edit_SoftVer");
    Edit_SoftVer->setGeometry(250, 76, 121, 21);
    Edit_SoftVer->setText(settings::Version());
    Label3 = make<ClickLabel>(GroupBox2, "Label3");
    label(Label3, QStringLiteral("官方网站：Pelnor ") + settings::WebsiteHost(), QPoint(184, 104));
    Label3->setCursor(Qt::WhatsThisCursor);
    Memo1 = make<QPlainTextEdit>(GroupBox2, "Memo1");
    Memo1->setGeometry(40, 223, 465, 154);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTabChangesFocus(true);
    Memo1->setPlainText(QStringLiteral("更新说明：\n1.修正了win10下无法正常打开的错误。\n2.优化了程序皮肤。"));

    StatusBar1 = make<QStatusBar>(this, "StatusBar1");
    StatusBar1->setGeometry(0, 638, 543, 23);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFont(fonts::StatusFont());
    StatusPanel0 = make<QLabel>(StatusBar1, "StatusPanel0");
    StatusPanel1 = make<QLabel>(StatusBar1, "StatusPanel1");
    for (QLabel *panel : {StatusPanel0, StatusPanel1}) {
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel->setTextFormat(Qt::PlainText);
    }
    StatusPanel0->setFixedWidth(300);
    StatusPanel1->setFixedWidth(150);
    StatusBar1->addWidget(StatusPanel0);
    StatusBar1->addWidget(StatusPanel1);

    Button_Web = button(this, "Button_Web", QStringLiteral("Pelnor"), QRect(255, 606, 75, 25));
    Button_Updata = button(this, "Button_Updata", QStringLiteral("软件升级"), QRect(351, 606, 75, 25));
    Button_Close = button(this, "Button_Close", QStringLiteral("退出"), QRect(447, 606, 75, 25));

    ADOConnection1 = new AdoConnection(std::make_unique<DataFile>());
    ADOQuery1 = new AdoQuery(ADOConnection1);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    ADOQuery1->SQL() = QStringList{listing::FallbackStatement};
    DataSource1 = new DataSource(ADOQuery1);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->setErrorReporter([](const std::exception &e) { dialogs::ReportException(e); });
    DBGrid1->setDataSource(DataSource1);

    // Tab order of the layout: the pages first, then the bottom buttons right to left.
    QWidget::setTabOrder(DBGrid1, Button_Copy);
    QWidget::setTabOrder(Button_Copy, Button_Refresh);
    QWidget::setTabOrder(Button_Refresh, Button_Search);
    QWidget::setTabOrder(Button_Search, searchkeyword);
    QWidget::setTabOrder(searchkeyword, Memo_Info);
    QWidget::setTabOrder(Memo_Info, Edit_SoftVer);
    QWidget::setTabOrder(Edit_SoftVer, Memo1);
    QWidget::setTabOrder(Memo1, Button_Close);
    QWidget::setTabOrder(Button_Close, Button_Updata);
    QWidget::setTabOrder(Button_Updata, Button_Web);
    QWidget::setTabOrder(Button_Web, PageControl1);
    // The window font, set on each control that has no font of its own: inheritance through the
    // page control is not reliable once a style sheet polishes the pages.
    const QList<QWidget *> ownFont{DBGrid1, Memo_Info, StatusBar1};
    for (QWidget *child : findChildren<QWidget *>()) {
        const bool own = std::any_of(ownFont.begin(), ownFont.end(),
                                     [child](QWidget *o) { return o == child || o->isAncestorOf(child); });
        if (!own)
            child->setFont(font());
    }
    for (QLabel *l : {Label1, Label2, static_cast<QLabel *>(Label3), Label7})
        l->adjustSize();
    describeForScreenReaders();
    PageControl1->setCurrentIndex(0);
}

void TForm1::describeForScreenReaders()
{
    struct Description {
        QWidget *control;
        const char16_t *name;
        const char16_t *description;
    };
    const Description descriptions[] = {
        {Image1, u"横幅图片", u"点击打开官方网站"},
        {PageControl1, u"页面选项卡", u"在“信息管理”和“关于我们”两页之间切换"},
        {searchkeyword, u"搜索关键词", u"输入药名或正文中的关键词；单击可清空"},
        {Button_Search, u"搜索", u"按关键词搜索药名和正文"},
        {Button_Refresh, u"刷新", u"清除搜索，重新列出全部药物"},
        {Button_Copy, u"复制", u"将详情栏中的条目内容复制到剪贴板"},
        {DBGrid1, u"药物列表", u"单击一行，在下方详情栏显示该药物的内容"},
        {Label7, u"数据说明", u"所有数据均根据书籍整理，仅供参考"},
        {Memo_Info, u"药物详情", u"所选药物的释名、气味、主治等内容"},
        {Edit_SoftVer, u"软件版本", u"当前软件的版本号"},
        {Memo1, u"更新说明", u"本版本的更新内容"},
        {Label3, u"官方网站", u"点击打开官方网站"},
        {Image2, u"肖像图片", u"装饰图片"},
        {Button_Web, u"Pelnor官方网站", u"打开官方网站"},
        {Button_Updata, u"软件升级", u"打开软件升级页面"},
        {Button_Close, u"退出", u"关闭窗口并退出程序"},
        {StatusBar1, u"状态栏", u"显示药物条数和搜索结果"},
    };
    for (const Description &d : descriptions) {
        d.control->setAccessibleName(QString::fromUtf16(d.name));
        d.control->setAccessibleDescription(QString::fromUtf16(d.description));
    }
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

void TForm1::FormCreate()
{
    setWindowTitle(windowTitle() + Edit_SoftVer->text());
    ADOConnection1->dataFile().Deploy(QStringLiteral("_"), QStringLiteral("mdb"));
    ADOQuery1->Close();
    ADOQuery1->SQL().clear();
    ADOQuery1->SQL().append(listing::FallbackStatement);
    ADOQuery1->Open();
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
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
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
    DBGrid1->setColumnHidden(0, true);
    DBGrid1->setColumnHidden(2, true);
    DBGrid1->setColumnWidth(1, 300);
}

void TForm1::Button_RefreshClick()
{
    ADOQuery1->Close();
    ADOQuery1->SQL().clear();
    ADOQuery1->SQL().append(listing::FullListStatement);
    ADOQuery1->setParameters({});
    ADOQuery1->Open();
    applyColumnLayout();
    setStatus(listing::FullListCountText(ADOQuery1->RecordCount()));
}

void TForm1::Button_SearchClick()
{
    const QString keyword = searchkeyword->text();
    if (keyword.isEmpty()) {
        dialogs::ShowMessage(listing::EmptyKeywordMessage);
        return;
    }
    ADOQuery1->Close();
    ADOQuery1->SQL().clear();
    ADOQuery1->SQL().append(listing::SearchStatement);
    const QString pattern = listing::LikePattern(keyword);
    ADOQuery1->setParameters({pattern, pattern});
    ADOQuery1->Open();
    setStatus(listing::SearchCountText(keyword, ADOQuery1->RecordCount()));
    if (ADOQuery1->Eof()) {
        dialogs::ShowMessage(listing::NoMatchMessage);
        ADOQuery1->Close();
        ADOQuery1->SQL().clear();
        ADOQuery1->SQL().append(listing::FallbackStatement);
        ADOQuery1->setParameters({});
        ADOQuery1->Open();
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
    QString text = memo->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void TForm1::DBGrid1CellClick()
{
    const QString name = ADOQuery1->FieldAsString(1);
    const QString text = ADOQuery1->FieldAsString(2);
    Memo_Info->setPlainText(ComposeDetailsText(name, text, settings::SourceSiteHost(), settings::CreditLabel()));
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
    // What the list did before: its own handling of every event.
    OldGridWnd = [](QObject *, QEvent *) { return false; };
    auto *filter = new FunctionFilter([this](QObject *o, QEvent *e) { return GridWindowProc(o, e); }, DBGrid1);
    const QList<QObject *> parts{DBGrid1->viewport(), DBGrid1->verticalScrollBar(), DBGrid1->horizontalScrollBar(),
                                 DBGrid1->horizontalHeader(), DBGrid1->verticalHeader()};
    for (QObject *part : parts)
        part->installEventFilter(filter);
}

bool TForm1::GridWindowProc(QObject *target, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return OldGridWnd(target, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    // A horizontal wheel is another message; it keeps the list's own handling.
    if (wheel->angleDelta().y() == 0 && wheel->angleDelta().x() != 0)
        return OldGridWnd(target, event);
    // Wheel input that reaches the list through its cell editor keeps the list's own handling.
    if (target == DBGrid1->viewport() && DBGrid1->viewport()->childAt(wheel->position().toPoint()))
        return OldGridWnd(target, event);
    // A touchpad gesture opens and closes with events that carry no turn at all: they move nothing,
    // so a gesture does not jump a row on its own.
    if ((wheel->phase() == Qt::ScrollBegin || wheel->phase() == Qt::ScrollEnd) && wheel->angleDelta().isNull()
        && wheel->pixelDelta().isNull())
        return true;
    const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->pixelDelta().y();
    dialogs::Guarded([&] {
        AdoQuery *dataSet = DBGrid1->dataSource()->DataSet();
        dataSet->MoveBy(delta < 0 ? 1 : -1);
    });
    return true;
}
