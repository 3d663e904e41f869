#include "Application.h"
#include "Dialogs.h"
#include "StyleManager.h"
#include "Unit1.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    try {
        app.Initialize();
        TrySetStyle(QStringLiteral("Tablet Light"), true);
        app.SetTitle(QStringLiteral("QuelorinKelvaro"));
        app.CreateForm(Form1);
        return app.Run();
    } catch (const std::exception &e) {
        ReportFatal(QString::fromUtf8(e.what()));
        return 1;
    }
}
