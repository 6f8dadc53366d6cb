// Coverage-guided fuzzing of the command line: the input is split at its
// zero bytes into arguments after the program's name, read as main() reads
// them, and handed to the parser.  Whatever they are, the answer is to
// start the game (exit status 0, nothing to print), to print the help or
// the version (0, a text ending in a newline), or to refuse (2, one line
// for standard error); the toolkit prints nothing on the way, and nothing
// crashes.
#include "startup/commandline.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Breach(const char* what, const QStringList& arguments)
{
    std::fprintf(stderr, "command line breached: %s\narguments:", what);
    for (const QString& argument : arguments)
        std::fprintf(stderr, " [%s]", qUtf8Printable(argument));
    std::fprintf(stderr, "\n");
    std::abort();
}

// Anything the toolkit would print while the command line is read.
void NoToolkitMessages(QtMsgType, const QMessageLogContext&, const QString& message)
{
    std::fprintf(stderr, "the toolkit printed: %s\n", qUtf8Printable(message));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(NoToolkitMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QStringList arguments{QStringLiteral("kranolit")};
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i)
        if (i == size || data[i] == 0) {
            if (i > start || i < size)
                arguments.append(QString::fromLocal8Bit(reinterpret_cast<const char*>(data + start), qsizetype(i - start)));
            start = i + 1;
        }

    const TCommandLine answer = ParseCommandLine(arguments);
    const QString& text = answer.Text;
    switch (answer.Action) {
    case TCommandLineAction::Run:
        if (answer.ExitStatus != 0 || !text.isEmpty())
            Breach("the game starts with a status or a text", arguments);
        break;
    case TCommandLineAction::PrintHelp:
    case TCommandLineAction::PrintVersion:
        if (answer.ExitStatus != 0 || !text.endsWith(QLatin1Char('\n')))
            Breach("help or version without status 0 or a text ending its line", arguments);
        break;
    case TCommandLineAction::Refuse:
        if (answer.ExitStatus != BadCommandLineExitStatus)
            Breach("a refusal without status 2", arguments);
        if (text.count(QLatin1Char('\n')) != 1 || !text.endsWith(QLatin1Char('\n')) || text.size() < 2)
            Breach("a refusal that is not one line", arguments);
        break;
    default: Breach("an answer that is none of the four", arguments);
    }
    return 0;
}
