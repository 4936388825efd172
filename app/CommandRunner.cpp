/*
 * Finds programs and runs them synchronously through QProcess, converting names between
 * file-system bytes and QString on the way in and out.
 */
#include "app/CommandRunner.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace qdx {

std::string ProcessCommandRunner::Find(const std::string& program)
{
    return QFile::encodeName(QStandardPaths::findExecutable(QFile::decodeName(program.c_str()))).toStdString();
}

int ProcessCommandRunner::Run(const std::string& program, const std::vector<std::string>& arguments)
{
    QStringList args;
    for (const std::string& a : arguments) args << QFile::decodeName(a.c_str());
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QFile::decodeName(program.c_str()), args);
    // Starting and finishing each get the full limit, so with the default 30000 ms a call can
    // block for about 61 seconds, counting the wait after kill().
    if (!process.waitForStarted(timeoutMs_)) return -1;
    if (!process.waitForFinished(timeoutMs_)) {
        process.kill();
        process.waitForFinished(1000);
        return -1;
    }
    // A crashed program has no usable exit code and counts as -1.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace qdx
