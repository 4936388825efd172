// Values of the print component's published properties, with the defaults its constructor sets.
// The component's setters add the side effects (tags, trace markers); this is only storage.
#pragma once

#include "render/PrintTypes.h"

#include <string>

namespace qdx {

struct TQDXPrintProperties {
    std::string Formulario = "Personalizado";
    int LarguraPagina = 2100;      // tenths of mm
    int ComprimentoPagina = 2970;  // tenths of mm
    int Orientacao = 1;            // 1 portrait, 2 landscape
    int MargemSuperior = 8;        // mm
    int MargemInferior = 8;
    int MargemEsquerda = 8;
    int MargemNaoImprimivel = 8;
    int MargemCabecalho = 0;
    int MargemRodape = 0;
    bool CorrecaoMargens = true;
    bool PreVisualizar = true;
    std::string Impressora;
    bool AutoSelecionarImpressora = true;
    bool Interativo = false;
    TQDXPrintQuality Qualidade = qdxDRAFTRES;
    std::string Titulo;  // the program's directory with a trailing separator
    TQDXPrintButtonSet Botoes{qdxImprimir, qdxSalvar, qdxLer};
    int FatorVisualizacao = 1;
    bool Compactado = false;
    bool IgnorarEnter = true;
    bool ControlePagina = true;
    bool AjusteHorizontal = false;
    int AlturaLinha = 0;  // tenths of mm; 0 = from the style
    std::string ArquivoQdt;
    // Group totals: host programs set and read these two, and reports written for them keep
    // "@TOTALGRUPO@" and "@CONTAGEMGRUPO@" as text, so nothing here computes a total from them.
    std::string MascaraGrupo = "#,##0.00";
    Variant Agrupamento;  // Null
    TQDXPrintMatrix Matricial = qdxNAOMATRICIAL;
    bool ModoMatricial = false;
    // Kept so that host programs which set them still compile and read back what they set; the
    // dot-matrix printout takes its mode from Matricial and its line pitch from
    // EntrelinhamentoMatricial, and no output reads these two.
    bool MatricialPuro = false;
    TQDXPrintMatrixCharMode ModoCaracterMatricial = qdxNormalSize;
    TQDXPrintMatrixSizeMode ModoComprimentoMatricial = qdxLinhas;
    int EntrelinhamentoMatricial = 4150 * 1000;
};

}  // namespace qdx
