<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>Qdx</name>
    <message>
        <source>Password %1 holds characters that a report password cannot hold</source>
        <translation>A senha %1 tem caracteres que uma senha de relatório não pode ter</translation>
    </message>
    <message>
        <source>option --password needs a value</source>
        <translation>a opção --password precisa de um valor</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>opção desconhecida %1</translation>
    </message>
    <message>
        <source>--dpi needs a number from %1 to %2</source>
        <translation>--dpi precisa de um número de %1 a %2</translation>
    </message>
    <message>
        <source>unknown format &apos;%1&apos;: rtf, epson, ibm, pdf, png or txt</source>
        <translation>formato desconhecido &apos;%1&apos;: rtf, epson, ibm, pdf, png ou txt</translation>
    </message>
    <message>
        <source>-o - takes one file: choose one PNG page with --pages N</source>
        <translation>-o - recebe um só arquivo: escolha uma página PNG com --pages N</translation>
    </message>
    <message>
        <source>--copies needs a number of at least 1</source>
        <translation>--copies precisa de um número de no mínimo 1</translation>
    </message>
    <message>
        <source>  --quiet, -q          no progress on standard error
  --help, -h           this help
</source>
        <translation>  --quiet, -q          sem progresso na saída de erros
  --help, -h           esta ajuda
</translation>
    </message>
    <message>
        <source>  --password-stdin     read the password of a protected archive as one line from standard
                       input (otherwise it is asked for on the terminal, not echoed)
</source>
        <translation>  --password-stdin     lê a senha de um arquivo protegido como uma linha da entrada padrão
                       (senão ela é pedida no terminal, sem eco)
</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>ARQUIVO</translation>
    </message>
    <message>
        <source>title, pages, styles and items of a report</source>
        <translation>título, páginas, estilos e itens de um relatório</translation>
    </message>
    <message>
        <source>Prints &quot;title: T&quot;, &quot;pages: N&quot;, &quot;styles: M&quot; and &quot;items: K&quot; of a report archive (.KLV) or
document (.qdx).
</source>
        <translation>Mostra &quot;title: T&quot;, &quot;pages: N&quot;, &quot;styles: M&quot; e &quot;items: K&quot; de um arquivo de relatório (.KLV)
ou de um documento (.qdx).
</translation>
    </message>
    <message>
        <source>FILE [--page N]</source>
        <translation>ARQUIVO [--page N]</translation>
    </message>
    <message>
        <source>the loaded items, one per line</source>
        <translation>os itens carregados, um por linha</translation>
    </message>
    <message>
        <source>Prints one line per loaded item, X&lt;TAB&gt;Y&lt;TAB&gt;ALIGN&lt;TAB&gt;STYLE&lt;TAB&gt;BAND&lt;TAB&gt;TEXT, the text as
stored. Without --page, every page, each after a line &quot;page P&quot;.
  --page N             page N only
</source>
        <translation>Mostra uma linha por item carregado, X&lt;TAB&gt;Y&lt;TAB&gt;ALIGN&lt;TAB&gt;STYLE&lt;TAB&gt;BAND&lt;TAB&gt;TEXT, o texto
como gravado. Sem --page, todas as páginas, cada uma depois de uma linha &quot;page P&quot;.
  --page N             só a página N
</translation>
    </message>
    <message>
        <source>ARCHIVE</source>
        <translation>PACOTE</translation>
    </message>
    <message>
        <source>the entries of a report archive</source>
        <translation>as entradas de um arquivo de relatório</translation>
    </message>
    <message>
        <source>Prints one line per registry entry of a report archive:
INDEX&lt;TAB&gt;NAME&lt;TAB&gt;DATASIZE&lt;TAB&gt;stored|deflated&lt;TAB&gt;FILECRC. Asks for no password.
</source>
        <translation>Mostra uma linha por entrada do registro de um arquivo de relatório:
INDEX&lt;TAB&gt;NAME&lt;TAB&gt;DATASIZE&lt;TAB&gt;stored|deflated&lt;TAB&gt;FILECRC. Não pede senha.
</translation>
    </message>
    <message>
        <source>ARCHIVE DESTDIR</source>
        <translation>PACOTE PASTA</translation>
    </message>
    <message>
        <source>every entry of an archive into DESTDIR</source>
        <translation>todas as entradas de um arquivo de relatório em PASTA</translation>
    </message>
    <message>
        <source>Writes every entry of a report archive into DESTDIR, checking each entry&apos;s CRC.
</source>
        <translation>Grava todas as entradas de um arquivo de relatório em PASTA, conferindo o CRC de cada uma.
</translation>
    </message>
    <message>
        <source>FILE --format rtf|epson|ibm|pdf|png|txt -o OUT [--pages A-B] [--printer NAME] [--dpi N]</source>
        <translation>ARQUIVO --format rtf|epson|ibm|pdf|png|txt -o SAIDA [--pages A-B] [--printer NOME] [--dpi N]</translation>
    </message>
    <message>
        <source>the report as RTF, dot-matrix printout, PDF, PNG pages or text</source>
        <translation>o relatório em RTF, impressão matricial, PDF, páginas PNG ou texto</translation>
    </message>
    <message>
        <source>print a report through the spooler</source>
        <translation>imprime um relatório pelo spooler</translation>
    </message>
    <message>
        <source>the report&apos;s text in reading order</source>
        <translation>o texto do relatório na ordem de leitura</translation>
    </message>
    <message>
        <source>Prints the pages&apos; text as UTF-8 in reading order, as export --format txt writes it: the
items on one baseline form a line, columns are kept with blanks, room between two lines
is kept as blank lines (at most four), a form feed stands between two pages.
  --page N             page N only
</source>
        <translation>Mostra o texto das páginas em UTF-8 na ordem de leitura, como export --format txt o grava:
os itens de uma mesma linha de base formam uma linha, as colunas são mantidas com espaços,
o espaço entre duas linhas fica como linhas em branco (no máximo quatro), um salto de
página fica entre duas páginas.
  --page N             só a página N
</translation>
    </message>
    <message>
        <source>FILE OUT.png SIZE</source>
        <translation>ARQUIVO SAIDA.png TAMANHO</translation>
    </message>
    <message>
        <source>page 1 as a picture for file managers</source>
        <translation>a página 1 como imagem para gerenciadores de arquivos</translation>
    </message>
    <message>
        <source>OUT.KLV FILE... [--stored] [--raw-registry] [--password P...]</source>
        <translation>SAIDA.KLV ARQUIVO... [--stored] [--raw-registry] [--password S...]</translation>
    </message>
    <message>
        <source>write a report archive of the files</source>
        <translation>grava um arquivo de relatório com os arquivos</translation>
    </message>
    <message>
        <source>Writes a report archive that the viewer opens, holding each FILE under its name.
  --stored             store the entries without compression
  --raw-registry       leave the registry uncompressed
  --password P...      protect the archive; every P that follows opens it
</source>
        <translation>Grava um arquivo de relatório que o visualizador abre, com cada ARQUIVO sob o seu nome.
  --stored             guarda as entradas sem compressão
  --raw-registry       deixa o registro sem compressão
  --password S...      protege o arquivo; cada S que segue o abre
</translation>
    </message>
    <message>
        <source>usage: qdx COMMAND [ARGUMENTS...] [--quiet]
       qdx help [COMMAND]
       qdx --version

Commands:
</source>
        <translation>uso: qdx COMANDO [ARGUMENTOS...] [--quiet]
     qdx help [COMANDO]
     qdx --version

Comandos:
</translation>
    </message>
    <message>
        <source>Options of every command:
</source>
        <translation>Opções de todos os comandos:
</translation>
    </message>
    <message>
        <source>Options of the commands that open a report:
</source>
        <translation>Opções dos comandos que abrem um relatório:
</translation>
    </message>
    <message>
        <source>&apos;qdx help COMMAND&apos; or &apos;qdx COMMAND --help&apos; shows a command&apos;s arguments and options.
</source>
        <translation>&apos;qdx help COMANDO&apos; ou &apos;qdx COMANDO --help&apos; mostra os argumentos e as opções de um comando.
</translation>
    </message>
    <message>
        <source>usage: qdx %1 %2</source>
        <translation>uso: qdx %1 %2</translation>
    </message>
    <message>
        <source>it is not a regular file, and is left as it is</source>
        <translation>não é um arquivo comum, e fica como está</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>não é um arquivo comum</translation>
    </message>
    <message>
        <source>the file has other hard links</source>
        <translation>o arquivo tem outros links físicos</translation>
    </message>
    <message>
        <source>the PDF could not be completed</source>
        <translation>não foi possível completar o PDF</translation>
    </message>
    <message>
        <source>nothing reads from the FIFO</source>
        <translation>ninguém lê do FIFO</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>é uma pasta</translation>
    </message>
    <message>
        <source>it takes one page, and PNG pages are a file each: choose one page</source>
        <translation>recebe uma só página, e cada página PNG é um arquivo: escolha uma página</translation>
    </message>
    <message>
        <source>option %1 needs a number, not &apos;%2&apos;</source>
        <translation>a opção %1 precisa de um número, não de &apos;%2&apos;</translation>
    </message>
    <message>
        <source>option %1 needs a value</source>
        <translation>a opção %1 precisa de um valor</translation>
    </message>
    <message>
        <source>page range &apos;%1&apos; is not A-B with 1 &lt;= A &lt;= B</source>
        <translation>o intervalo de páginas &apos;%1&apos; não é A-B com 1 &lt;= A &lt;= B</translation>
    </message>
    <message>
        <source>No printer geometry to lay the pages out on</source>
        <translation>Nenhuma geometria de impressora para dispor as páginas</translation>
    </message>
    <message>
        <source>The password line is longer than %1 bytes</source>
        <translation>A linha da senha passa de %1 bytes</translation>
    </message>
    <message>
        <source>No terminal to ask for the password on; use --password-stdin</source>
        <translation>Nenhum terminal onde pedir a senha; use --password-stdin</translation>
    </message>
    <message>
        <source>No password was typed</source>
        <translation>Nenhuma senha foi digitada</translation>
    </message>
    <message>
        <source>No password on standard input</source>
        <translation>Nenhuma senha na entrada padrão</translation>
    </message>
    <message>
        <source>page %1 of %2</source>
        <translation>página %1 de %2</translation>
    </message>
    <message>
        <source>SIZE must be a number of pixels from 1 to %1</source>
        <translation>TAMANHO deve ser um número de pixels de 1 a %1</translation>
    </message>
    <message>
        <source>The report is protected by a password: no thumbnail</source>
        <translation>O relatório é protegido por senha: sem miniatura</translation>
    </message>
    <message>
        <source>the picture could not be encoded</source>
        <translation>não foi possível codificar a imagem</translation>
    </message>
    <message>
        <source>Try &apos;%1&apos; for more information.</source>
        <translation>Tente &apos;%1&apos; para mais informações.</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>saída padrão</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;</source>
        <translation>comando desconhecido &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Writes page 1 as a PNG picture whose longer side is SIZE pixels: the freedesktop
thumbnailer&apos;s command. A report protected by a password gets no thumbnail; no password
is ever asked for. OUT.png - writes the picture to standard output.
</source>
        <translation>Grava a página 1 como imagem PNG cujo lado maior tem TAMANHO pixels: o comando do
thumbnailer do freedesktop. Um relatório protegido por senha não ganha miniatura; nunca
se pede senha. SAIDA.png - grava a imagem na saída padrão.
</translation>
    </message>
    <message>
        <source>Exit status: 0 on success, 1 on a failure, 2 for a mistake in the command line.
</source>
        <translation>Estado de saída: 0 com sucesso, 1 numa falha, 2 para um erro na linha de comando.
</translation>
    </message>
    <message>
        <source>unknown format &apos;%1&apos; for print: epson or ibm</source>
        <translation>formato &apos;%1&apos; desconhecido para print: epson ou ibm</translation>
    </message>
    <message>
        <source>unknown origin &apos;%1&apos;: paper or printable</source>
        <translation>origem &apos;%1&apos; desconhecida: paper ou printable</translation>
    </message>
    <message>
        <source>Cannot print on %1: %2</source>
        <translation>Não é possível imprimir em %1: %2</translation>
    </message>
    <message>
        <source>the default printer</source>
        <translation>a impressora padrão</translation>
    </message>
    <message>
        <source>1 item falls outside the printable area of %1</source>
        <translation>1 item fica fora da área imprimível de %1</translation>
    </message>
    <message>
        <source>%1 items fall outside the printable area of %2</source>
        <translation>%1 itens ficam fora da área imprimível de %2</translation>
    </message>
    <message>
        <source>FILE [--printer NAME] [--pages A-B] [--copies N] [--origin paper|printable] [--format epson|ibm]</source>
        <translation>ARQUIVO [--printer NOME] [--pages A-B] [--copies N] [--origin paper|printable] [--format epson|ibm]</translation>
    </message>
    <message>
        <source>Prints the report on a CUPS printer or on the built-in PDF printer (which says where it
wrote the file). A raw queue (no driver) takes only a dot-matrix printout. Positions are
measured from the corner of the printer&apos;s printable area, as reports made for pre-printed
forms expect, or, with --origin paper, from the paper&apos;s edge, as the preview and the PDF
show them. Items that fall outside the printable area, wholly or in part, are counted on
standard error.
  --printer NAME       the printer (default: the report&apos;s or the default printer)
  --pages A-B          pages A to B (or one page A) instead of all
  --copies N           N copies (default 1)
  --origin O           paper or printable (default): where positions are measured from
  --format F           epson or ibm: the dot-matrix printout, as export writes it (page 1
                       unless --pages chooses), sent to the CUPS queue unfiltered
</source>
        <translation>Imprime o relatório numa impressora do CUPS ou na impressora PDF embutida (que diz onde
gravou o arquivo). Uma fila crua (sem driver) aceita só uma impressão matricial. As posições
são medidas do canto da área imprimível da impressora, como esperam os relatórios feitos para
formulários pré-impressos, ou, com --origin paper, da borda do papel, como a pré-visualização e
o PDF as mostram. Os itens que ficam fora da área imprimível, no todo ou em parte, são contados
na saída de erros.
  --printer NOME       a impressora (padrão: a do relatório ou a impressora padrão)
  --pages A-B          as páginas A a B (ou só a página A) em vez de todas
  --copies N           N cópias (padrão 1)
  --origin O           paper ou printable (padrão): de onde as posições são medidas
  --format F           epson ou ibm: a impressão matricial, como export a grava (a página 1,
                       a menos que --pages escolha), enviada à fila do CUPS sem filtro
</translation>
    </message>
    <message>
        <source>--format %1 sends the printout to a CUPS queue, and there is no default one</source>
        <translation>--format %1 envia a impressão a uma fila do CUPS, e não há fila padrão</translation>
    </message>
    <message>
        <source>--format %1 sends the printout to a CUPS queue, and &apos;%2&apos; is none</source>
        <translation>--format %1 envia a impressão a uma fila do CUPS, e &apos;%2&apos; não é uma</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a raw queue (no driver): its printer would get the PDF&apos;s bytes as they are; send it a dot-matrix printout with --format epson or --format ibm</source>
        <translation>&apos;%1&apos; é uma fila crua (sem driver): a impressora receberia os bytes do PDF como estão; envie a ela uma impressão matricial com --format epson ou --format ibm</translation>
    </message>
    <message>
        <source>Writes what the viewer writes: rtf, the RTF of the pages; epson and ibm, the raw dot-matrix
printout of page 1 (with --pages, of each page chosen, each ended by a form feed); pdf, the
pages printed on the built-in PDF printer; png, one file per page, OUT with the page number
added to its name (Vendas.png gives Vendas-1.png, ...); txt, the pages&apos; text as UTF-8 in
reading order, columns kept with blanks, room between lines kept as blank lines, a form feed
between two pages.
  --format F           rtf, epson, ibm, pdf, png or txt
  -o OUT               the file to write; - writes a file to standard output
  --pages A-B          pages A to B (or one page A) instead of all
  --printer NAME       lay the pages out on printer NAME
  --dpi N              resolution of the PNG pages (default 150)
</source>
        <translation>Grava o que o visualizador grava: rtf, o RTF das páginas; epson e ibm, a impressão matricial
crua da página 1 (com --pages, de cada página escolhida, cada uma terminada por um salto de
página); pdf, as páginas impressas na impressora PDF embutida; png, um arquivo por página, SAIDA
com o número da página acrescentado ao nome (Vendas.png dá Vendas-1.png, ...); txt, o texto das
páginas em UTF-8 na ordem de leitura, colunas mantidas com espaços, o espaço entre linhas mantido
como linhas em branco, um salto de página entre duas páginas.
  --format F           rtf, epson, ibm, pdf, png ou txt
  -o SAIDA             o arquivo a gravar; - grava um arquivo na saída padrão
  --pages A-B          as páginas A a B (ou só a página A) em vez de todas
  --printer NOME       dispõe as páginas na impressora NOME
  --dpi N              resolução das páginas PNG (padrão 150)
</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Memória esgotada</translation>
    </message>
    <message>
        <source>cannot load the part of qdx that draws and prints: %1</source>
        <translation>não foi possível carregar a parte do qdx que desenha e imprime: %1</translation>
    </message>
</context>
</TS>
