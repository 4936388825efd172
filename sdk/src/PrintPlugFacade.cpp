// The host's print component: each published call forwarded to the component inside the library,
// texts converted at this boundary, every failure turned into qdxrel::Error, and the host's events
// raised with this facade as their sender.
#include "sdk/include/qdxrel/TQDXPrintPlug.h"

#include "engine/TQDXPrintPlug.h"
#include "platform/Cp1252.h"
#include "session/qt/HeadlessServices.h"

#include <exception>
#include <string_view>
#include <type_traits>
#include <utility>

namespace qdxrel {

static_assert(int(qdxHIGHRES) == int(qdx::qdxHIGHRES) && int(qdxLer) == int(qdx::qdxLer) &&
              int(qdxIBM) == int(qdx::qdxIBM) && int(qdxSmallerSize) == int(qdx::qdxSmallerSize) &&
              int(qdxPolegadas) == int(qdx::qdxPolegadas));
static_assert(std::is_same_v<Variant, qdx::Variant>);

Error::Error(const std::string& message) : std::runtime_error(message) {}
Error::~Error() = default;

struct TQDXPrintPlug::Impl {
    explicit Impl(TQDXPrintPlug& facade) : facade(facade), plug(qdx::HeadlessServices()) {}

    // A host text as the component keeps it; what names the text in the message.
    std::string In(const std::string& text, std::string_view what) const
    {
        if (encoding == TextEncoding::Cp1252) return text;
        std::string cp1252;
        std::size_t bad = qdx::Utf8ToCp1252Exactly(text, cp1252);
        if (bad != std::string_view::npos)
            throw Error(std::string(what) + " \"" + text + "\": the character at byte " + std::to_string(bad) +
                        " has no code page 1252 form");
        return cp1252;
    }
    std::string Out(const std::string& text) const
    {
        return encoding == TextEncoding::Cp1252 ? text : qdx::Cp1252ToUtf8(text);
    }

    // Runs a call on the component: the host's handlers are the component's for its length, a
    // handler's own exception reaches the host as it was thrown, and the component's failures as
    // Error.
    template <typename Call>
    decltype(auto) Run(Call&& call)
    {
        ConnectEvents();
        try {
            return call();
        } catch (const Error&) {
            hostException = nullptr;  // a handler's call on this facade failed: it tells its own error
            throw;
        } catch (...) {
            if (hostException) std::rethrow_exception(std::exchange(hostException, nullptr));
            try {
                throw;
            } catch (const std::exception& e) {
                throw Error(e.what());
            }
        }
    }

    // The band events belong to the host's job: the component also raises them when a new job
    // closes the one shown before, for a job the host has ended already.
    void ConnectEvents()
    {
        const bool inJob = jobOpen;
        Connect(plug.OnHeader, inJob ? &TQDXPrintPlug::OnHeader : nullptr);
        Connect(plug.OnBeforeFooter, inJob ? &TQDXPrintPlug::OnBeforeFooter : nullptr);
        Connect(plug.OnFooter, inJob ? &TQDXPrintPlug::OnFooter : nullptr);
        Connect(plug.OnPrint, &TQDXPrintPlug::OnPrint);
        Connect(plug.OnClose, &TQDXPrintPlug::OnClose);
        Connect(plug.OnRelease, &TQDXPrintPlug::OnRelease);
    }
    // The component asks whether a handler is there, so one is connected only while the host has
    // one; it reads the host's handler when it is raised, which may have changed since.
    void Connect(qdx::TNotifyEvent& event, TNotifyEvent TQDXPrintPlug::*handler)
    {
        if (!handler || !(facade.*handler)) {
            event = nullptr;
            return;
        }
        event = [this, handler](qdx::TQDXPrintPlug&) {
            TNotifyEvent h = facade.*handler;  // the handler may replace itself
            if (!h) return;
            try {
                h(facade);
            } catch (...) {
                hostException = std::current_exception();
                throw;
            }
        };
    }

    void NeedOpenJob(const char* call) const
    {
        if (!jobOpen) throw Error(std::string(call) + " needs an open job: call BeginJob first");
    }

    TQDXPrintPlug& facade;
    TextEncoding encoding = TextEncoding::Cp1252;
    bool jobOpen = false;
    std::exception_ptr hostException;
    // Last, so that it goes first: the events it raises as it goes still find the state above.
    qdx::TQDXPrintPlug plug;
};

TQDXPrintPlug::TQDXPrintPlug()
{
    try {
        d = std::make_unique<Impl>(*this);
    } catch (const std::exception& e) {
        throw Error(e.what());
    }
}

TQDXPrintPlug::~TQDXPrintPlug() = default;

TextEncoding TQDXPrintPlug::GetTextEncoding() const { return d->encoding; }
void TQDXPrintPlug::SetTextEncoding(TextEncoding encoding) { d->encoding = encoding; }

// Properties whose value passes unchanged; the setters that record a setting tag can fail.
#define QDXREL_PROPERTY(Type, Name)                             \
    Type TQDXPrintPlug::Name() const { return d->plug.Name(); } \
    void TQDXPrintPlug::Set##Name(Type value)                   \
    {                                                           \
        d->Run([&] { d->plug.Set##Name(value); });              \
    }
// Properties of an enumeration the component spells in its own namespace.
#define QDXREL_ENUM_PROPERTY(Type, Name)                                           \
    Type TQDXPrintPlug::Name() const { return static_cast<Type>(d->plug.Name()); } \
    void TQDXPrintPlug::Set##Name(Type value) { d->plug.Set##Name(static_cast<qdx::Type>(value)); }
// Properties that hold a host text.
#define QDXREL_TEXT_PROPERTY(Name)                                             \
    std::string TQDXPrintPlug::Name() const { return d->Out(d->plug.Name()); } \
    void TQDXPrintPlug::Set##Name(const std::string& value)                    \
    {                                                                          \
        std::string text = d->In(value, #Name);                                \
        d->Run([&] { d->plug.Set##Name(text); });                              \
    }

QDXREL_TEXT_PROPERTY(Formulario)
QDXREL_PROPERTY(int, LarguraPagina)
QDXREL_PROPERTY(int, ComprimentoPagina)
QDXREL_PROPERTY(int, Orientacao)
QDXREL_PROPERTY(int, MargemSuperior)
QDXREL_PROPERTY(int, MargemInferior)
QDXREL_PROPERTY(int, MargemEsquerda)
QDXREL_PROPERTY(int, MargemNaoImprimivel)
QDXREL_PROPERTY(int, MargemCabecalho)
QDXREL_PROPERTY(int, MargemRodape)
QDXREL_PROPERTY(bool, CorrecaoMargens)
QDXREL_PROPERTY(bool, PreVisualizar)
QDXREL_TEXT_PROPERTY(Impressora)
QDXREL_PROPERTY(bool, AutoSelecionarImpressora)
QDXREL_PROPERTY(bool, Interativo)
QDXREL_ENUM_PROPERTY(TQDXPrintQuality, Qualidade)
QDXREL_TEXT_PROPERTY(Titulo)
QDXREL_PROPERTY(int, FatorVisualizacao)
QDXREL_PROPERTY(bool, Compactado)
QDXREL_PROPERTY(bool, IgnorarEnter)
QDXREL_PROPERTY(bool, ControlePagina)
QDXREL_PROPERTY(bool, AjusteHorizontal)
QDXREL_PROPERTY(int, AlturaLinha)
std::string TQDXPrintPlug::ArquivoQdt() const { return d->plug.ArquivoQdt(); }
void TQDXPrintPlug::SetArquivoQdt(const std::string& value) { d->plug.SetArquivoQdt(value); }
QDXREL_TEXT_PROPERTY(MascaraGrupo)
Variant TQDXPrintPlug::Agrupamento() const { return d->plug.Agrupamento(); }
void TQDXPrintPlug::SetAgrupamento(const Variant& value) { d->plug.SetAgrupamento(value); }
QDXREL_ENUM_PROPERTY(TQDXPrintMatrix, Matricial)
QDXREL_PROPERTY(bool, ModoMatricial)
QDXREL_PROPERTY(bool, MatricialPuro)
QDXREL_ENUM_PROPERTY(TQDXPrintMatrixCharMode, ModoCaracterMatricial)
QDXREL_ENUM_PROPERTY(TQDXPrintMatrixSizeMode, ModoComprimentoMatricial)
QDXREL_PROPERTY(int, EntrelinhamentoMatricial)

#undef QDXREL_PROPERTY
#undef QDXREL_ENUM_PROPERTY
#undef QDXREL_TEXT_PROPERTY

TQDXPrintButtonSet TQDXPrintPlug::Botoes() const
{
    TQDXPrintButtonSet set;
    for (auto b : {qdxImprimir, qdxSalvar, qdxLer})
        if (d->plug.Botoes().Contains(static_cast<qdx::TQDXPrintButton>(b))) set.Include(b);
    return set;
}

void TQDXPrintPlug::SetBotoes(TQDXPrintButtonSet value)
{
    qdx::TQDXPrintButtonSet set;
    for (auto b : {qdxImprimir, qdxSalvar, qdxLer})
        if (value.Contains(b)) set.Include(static_cast<qdx::TQDXPrintButton>(b));
    d->plug.SetBotoes(set);
}

void TQDXPrintPlug::BeginJob()
{
    d->Run([&] { d->plug.BeginJob(); });
    // A job the user declined at the printer's dialog has not begun: no printer was opened for it.
    d->jobOpen = d->plug.Render().printer.FPrinterHandle != 0;
}

void TQDXPrintPlug::WriteItem(const std::string& text, int alignment, long double x, long double y)
{
    d->NeedOpenJob("WriteItem");
    std::string item = d->In(text, "WriteItem");
    d->Run([&] { d->plug.WriteItem(item, alignment, x, y); });
}

void TQDXPrintPlug::NewPage()
{
    d->NeedOpenJob("NewPage");
    d->Run([&] { d->plug.NewPage(); });
}

void TQDXPrintPlug::EndJob()
{
    // The footer handlers that EndJob raises still write into the job; afterwards it is over,
    // whether it ended well or not.
    struct Closing {
        bool& open;
        ~Closing() { open = false; }
    } closing{d->jobOpen};
    d->Run([&] { d->plug.EndJob(); });
}

void TQDXPrintPlug::LoadDocument(const std::string& fileName)
{
    d->Run([&] { d->plug.LoadDocument(fileName); });
}

void TQDXPrintPlug::LoadArchive(const std::string& fileName)
{
    d->Run([&] { d->plug.LoadArchive(fileName); });
}

void TQDXPrintPlug::SaveDocument(const std::string& fileName)
{
    if (d->jobOpen) throw Error("SaveDocument: the job is still open: call EndJob first");
    if (!d->plug.Report().HasItems())
        throw Error("SaveDocument: nothing to save: no job has been written and no report loaded");
    d->Run([&] { d->plug.SaveDocument(fileName); });
}

int TQDXPrintPlug::PageCount() const { return d->plug.PageCount(); }

void TQDXPrintPlug::ShowPage(int n)
{
    d->Run([&] { d->plug.ShowPage(n); });
}

void TQDXPrintPlug::BringPreviewToFront()
{
    d->Run([&] { d->plug.BringPreviewToFront(); });
}

}  // namespace qdxrel
