#include "mainwin/application.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    return RunProgram();
}
