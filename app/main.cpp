#include "Application.h"
#include "StartUp.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    return StartUp(app);
}
