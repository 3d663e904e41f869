#pragma once

#include <QWidget>

#include <functional>

class AdoConnection;
class AdoQuery;
class ClickLabel;
class DataSource;
class DbGrid;
class KeywordEdit;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;

// The one window. Control and handler names follow the window's layout.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Creation sequence, run once after every control exists and before the window is shown.
    void FormCreate();

    // The text of a multi-line box as it holds it: lines joined with CR LF.
    static QString MemoText(const QPlainTextEdit *memo);
    QString StatusText() const; // panel 0

    // Handlers, named after their control and event.
    void FormClose();
    void Button_CloseClick();
    void Button_RefreshClick();
    void Button_SearchClick();
    void searchkeywordClick();
    void searchkeywordDblClick();
    void DBGrid1CellClick();
    void Button_CopyClick();
    void Button_WebClick();
    void Image1Click();
    void Label3Click();
    void Button_UpdataClick();

    ClickLabel *Image1;
    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QGroupBox *GroupBox1;
    QLabel *Label7;
    DbGrid *DBGrid1;
    QPushButton *Button_Copy;
    QPushButton *Button_Refresh;
    QPushButton *Button_Search;
    KeywordEdit *searchkeyword;
    QPlainTextEdit *Memo_Info;
    QWidget *TabSheet2;
    QGroupBox *GroupBox2;
    QLabel *Label1;
    QLabel *Label2;
    ClickLabel *Label3;
    QLabel *Image2;
    QLineEdit *Edit_SoftVer;
    QPlainTextEdit *Memo1;
    QStatusBar *StatusBar1;
    QLabel *StatusPanel0;
    QLabel *StatusPanel1;
    QPushButton *Button_Close;
    QPushButton *Button_Updata;
    QPushButton *Button_Web;
    AdoConnection *ADOConnection1;
    AdoQuery *ADOQuery1;
    DataSource *DataSource1;

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    // Wheel events of the list: GridWindowProc takes them; everything else goes on to OldGridWnd.
    bool GridWindowProc(QObject *target, QEvent *event);
    std::function<bool(QObject *, QEvent *)> OldGridWnd;
    void installGridWindowProc();

    void applyColumnLayout();
    void setStatus(const QString &text);
    void openLink(const QString &host);
    void buildLayout();
    void bindEvents();
    void describeForScreenReaders();

    bool m_centred = false;
};

// The main window, set before its construction begins.
extern TForm1 *Form1;
