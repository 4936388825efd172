/*
 * Records a one-item job and saves it to the path given as first argument.
 */
#include <qdxrel/TQDXPrintPlug.h>
int main(int argc, char** argv) {
    qdx::TQDXPrintPlug plug{qdx::HeadlessServices()};
    plug.SetTitulo("Relatorio do host");
    plug.BeginJob();
    plug.WriteItem("Ola do host", 0, 10, 20);
    plug.EndJob();
    plug.SaveDocument(argv[1]);
    return 0;
}
