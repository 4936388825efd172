/*
 * Writes a sample sales report from generated rows, in one pass that prints each sale and adds it
 * to the totals printed at the end. The header and footer are callbacks, set before the job begins
 * and removed after it ends. Amounts stay whole cents until Money formats them, so the total is
 * exact. Literals with characters beyond ASCII are UTF-8 in the source and go through T before
 * they reach the plug.
 */
#include "examples/VendasReport.h"

#include "engine/TQDXPrintPlug.h"
#include "platform/Cp1252.h"

#include <array>
#include <cstdio>
#include <string>

namespace qdx {

namespace {

std::string T(const char* utf8) { return Utf8ToCp1252(utf8); }

// Right margin of the body: an A4 page is 210 mm wide, the left margin 8 mm.
constexpr int kWidth = 194;

// The strings are already in code page 1252. cents is the amount of the whole row, quantity times
// unit price.
struct Sale {
    std::string code, client, city;
    int quantity;
    long long cents;
};

// Deterministic sample data.
std::vector<Sale> Sales()
{
    const std::array<const char*, 12> first = {"Ana",      "Bruno",  "Carla", "Diego", "Elisa",   "Fábio",
                                               "Gabriela", "Heitor", "Íris",  "João",  "Larissa", "Márcio"};
    const std::array<const char*, 10> last = {"Araújo",   "Barbosa",   "Cardoso", "Duarte",  "Esteves",
                                              "Ferreira", "Gonçalves", "Lima",    "Moreira", "Nascimento"};
    const std::array<const char*, 8> cities = {"São Paulo - SP", "Curitiba - PR",       "Porto Alegre - RS",
                                               "Salvador - BA",  "Belo Horizonte - MG", "Florianópolis - SC",
                                               "Recife - PE",    "Goiânia - GO"};
    // Every twentieth client is a shop rather than a person.
    const std::array<const char*, 3> shops = {"Floricultura Ipê", "Padaria Bom Pão", "Farmácia Esperança"};
    std::vector<Sale> sales;
    unsigned seed = 20261218;
    // A linear congruential step: the unsigned product wraps by definition, and the result is bits
    // 8 to 23 of the seed, 0 to 65535. The lowest bits are left out because they repeat after very
    // few steps.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    for (int i = 0; i < 170; ++i) {
        Sale s;
        char code[16];
        // Codes run from 10000 to 11183 in steps of 7, so they have five digits throughout.
        std::snprintf(code, sizeof code, "%05d", 10000 + i * 7);
        s.code = code;
        // Drawn for shop rows too, so that each row takes five numbers from the sequence and a
        // change to the shop rule leaves the other rows as they were.
        const std::string person = T(first[next() % first.size()]) + " " + T(last[next() % last.size()]);
        // Shops fall on i = 7, 27, 47 and so on, taking the three names in turn: i = 27 gives
        // index 1, the bakery.
        s.client = (i % 20 == 7 ? T(shops[static_cast<std::size_t>(i / 20) % shops.size()]) : person) + " Ltda.";
        s.city = T(cities[next() % cities.size()]);
        s.quantity = 1 + static_cast<int>(next() % 48);
        // The unit price lies between 1500 and 67035 cents, since next() gives at most 65535.
        s.cents = s.quantity * (1500 + static_cast<long long>(next() % 90000));
        sales.push_back(s);
    }
    return sales;
}

}  // namespace

std::string Money(long long cents)
{
    // The magnitude as unsigned, so that the smallest long long has one too.
    const unsigned long long magnitude =
        cents < 0 ? 0ull - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    const std::string digits = std::to_string(magnitude / 100);
    std::string text = cents < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A dot goes before a digit when the digits left, itself included, are a multiple of
        // three: "1234567" gets dots at i = 1 and i = 4, giving "1.234.567". Testing i first keeps
        // "123" from starting with a dot.
        if (i && (digits.size() - i) % 3 == 0) text += '.';
        text += digits[i];
    }
    const unsigned fraction = static_cast<unsigned>(magnitude % 100);
    text += ',';
    // Both digits are written one by one so that 5 cents keep their zero: -5 gives "-0,05", its
    // sign taken from cents because the whole part is 0.
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
}

void WriteVendasReport(TQDXPrintPlug& plug)
{
    plug.SetTitulo(T("Relatório de Vendas por Cliente — Dezembro de 2026"));
    plug.SetMargemCabecalho(30);
    plug.SetMargemRodape(8);

    plug.OnHeader = [](TQDXPrintPlug& p) {
        p.WriteItem("@BMP@LOGO@040018", 0, 0, 0);
        // A state of the plug, not of one item: it is switched off again after the title so that
        // the other header lines are not affected.
        p.SetCompactado(true);
        p.WriteItem(T("Relatório de Vendas por Cliente"), 6, 112, 3);
        p.SetCompactado(false);
        p.WriteItem(T("Período: 01/12/2026 a 31/12/2026"), 6, 112, 10);
        p.WriteItem("Emitido em 18/12/2026", 2, kWidth, 3);
        // The tag's fields have a fixed width of three digits, here 194 and 010. The 194 repeats
        // kWidth by hand in this tag, in the footer line and in the total's frame, so all of them
        // must change together.
        p.WriteItem("@RECT@194010@1", 0, 0, 19);
        p.WriteItem(T("Código"), 0, 2, 21);
        p.WriteItem("Cliente", 0, 20, 21);
        p.WriteItem("Cidade", 0, 92, 21);
        p.WriteItem("Qtde", 2, 150, 21);
        p.WriteItem("Valor (R$)", 2, kWidth - 2, 21);
    };
    plug.OnFooter = [](TQDXPrintPlug& p) {
        p.WriteItem("@LINE@194", 0, 0, 0);
        p.WriteItem(T("QDXRel — relatório de exemplo"), 0, 0, 2);
        // Recorded as placeholders and filled in later, because the number of pages is not known
        // while the job is still being written.
        p.WriteItem(T("Página @PAGINA@ de @TOTALPAGINAS@"), 2, kWidth, 2);
    };

    plug.BeginJob();
    long long total = 0;
    int quantity = 0;
    int row = 0;
    // The temporary vector lives until the loop ends, so the references into it stay valid.
    for (const Sale& s : Sales()) {
        // Alternate rows on a light band; the band is drawn first, the columns over it.
        const char* shade = row++ % 2 == 0 ? "03" : "09";
        // Two digits, then three, then the text to draw: the first row is "@ZEBR@0319210000",
        // which draws "10000". The code is all digits too, so only the fixed widths keep the
        // fields apart.
        plug.WriteItem(std::string("@ZEBR@") + shade + "192" + s.code, 0, 2, -1);
        plug.WriteItem(s.client, 0, 20, -1);
        plug.WriteItem(s.city, 0, 92, -1);
        plug.WriteItem(std::to_string(s.quantity), 2, 150, -1);
        plug.WriteItem(Money(s.cents), 2, kWidth - 2, -2);
        plug.WriteItem("@DESLOCAY@", 0, 0, 1.2L);  // a little air between rows
        total += s.cents;
        quantity += s.quantity;
    }
    plug.WriteItem("@DESLOCAY@", 0, 0, 2);
    plug.WriteItem("@RECT@194012@2", 0, 0, -1);
    plug.WriteItem("@DESLOCAY@", 0, 0, 3);
    plug.SetCompactado(true);
    plug.WriteItem("Total geral", 0, 4, -1);
    plug.WriteItem(std::to_string(quantity), 2, 150, -1);
    plug.WriteItem("R$ " + Money(total), 2, kWidth - 4, -2);
    plug.SetCompactado(false);
    plug.WriteItem("@DESLOCAY@", 0, 0, 6);
    plug.WriteItem(T("Valores em reais, impostos incluídos. Documento gerado pelo componente de impressão."), 0, 0, -2);
    plug.EndJob();

    // Without this, a later job on the same plug would run this report's header and footer.
    plug.OnHeader = nullptr;
    plug.OnFooter = nullptr;
}

}  // namespace qdx
