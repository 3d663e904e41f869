#include "app/Application.h"
#include "app/SessionBus.h"
#include "app/StartUp.h"
#include "ui/Scaling.h"

int main(int argc, char *argv[])
{
    scaling::PrepareHighDpiScaling();
    AvoidSessionBusAutolaunch();
    Application app(argc, argv);
    return StartUp(app);
}
