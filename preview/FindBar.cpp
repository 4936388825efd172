/*
 * Builds a search bar that does no searching itself. Edits and clicks leave it as signals, the
 * owner reads Query and Exact to run the search, and reports back through SetNote. The bar starts
 * hidden and Open brings it up.
 */
#include "preview/FindBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace qdx {

namespace {

// Makes a flat button owned by the bar and appends it to the layout, so the order of calls is the
// order on screen. The hint doubles as accessible name because the visible text is a mere symbol.
QToolButton* AddButton(QWidget* bar, QHBoxLayout* layout, const char* name, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    // The keys stay in the text; Tab still reaches the button.
    button->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(button);
    return button;
}

}  // namespace

FindBar::FindBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FindBar"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAccessibleName(QStringLiteral("Localizar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);

    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("edtLocalizar"));
    edit_->setPlaceholderText(QStringLiteral("Localizar no relatório"));
    edit_->setAccessibleName(QStringLiteral("Localizar"));
    edit_->setToolTip(QStringLiteral("Enter ou F3: próxima; Shift+Enter ou Shift+F3: anterior; Esc fecha"));
    edit_->setMaximumWidth(320);
    // Field and note share the spare width equally until the field reaches its maximum of 320;
    // what is left beyond that goes to the note.
    layout->addWidget(edit_, 1);

    QToolButton* previous =
        AddButton(this, layout, "bttLocalizarAnterior", QStringLiteral("▲"), QStringLiteral("Anterior (Shift+F3)"));
    QToolButton* next =
        AddButton(this, layout, "bttLocalizarProxima", QStringLiteral("▼"), QStringLiteral("Próxima (F3)"));

    exact_ = new QCheckBox(QStringLiteral("Maiúsculas e acentos"), this);
    exact_->setObjectName(QStringLiteral("chkExato"));
    exact_->setToolTip(QStringLiteral("Só o texto exato: maiúsculas e acentos contam"));
    exact_->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(exact_);

    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("lblLocalizar"));
    note_->setEnabled(false);  // quiet: drawn in the palette's disabled text colour
    layout->addWidget(note_, 1);

    QToolButton* close =
        AddButton(this, layout, "bttFecharLocalizar", QStringLiteral("✕"), QStringLiteral("Fechar (Esc)"));

    // Text and check box end in the same signal, so a listener reads both Query and Exact to learn
    // the new state. textChanged also fires when code sets the text, not just on typing.
    connect(edit_, &QLineEdit::textChanged, this, &FindBar::QueryChanged);
    connect(exact_, &QCheckBox::toggled, this, &FindBar::QueryChanged);
    connect(previous, &QToolButton::clicked, this, &FindBar::PreviousAsked);
    connect(next, &QToolButton::clicked, this, &FindBar::NextAsked);
    connect(close, &QToolButton::clicked, this, &FindBar::CloseAsked);
    // An explicitly hidden child stays hidden when its parent is shown, so the bar waits for Open.
    hide();
}

QString FindBar::Query() const { return edit_->text(); }

bool FindBar::Exact() const { return exact_->isChecked(); }

// Can be called again while the bar is open: it then just returns the focus to the field. The
// earlier query is kept.
void FindBar::Open()
{
    // The clear button's icon comes from the style's icon theme, which loads every image format
    // plugin there is; a viewer whose bar is never opened has no need of them.
    if (!edit_->isClearButtonEnabled()) edit_->setClearButtonEnabled(true);
    // Shown first, since a hidden widget cannot take the focus at once.
    show();
    edit_->setFocus(Qt::ShortcutFocusReason);
    // With the old query selected, typing replaces it, while searching again needs no typing.
    edit_->selectAll();
}

// Replaces the previous note; an empty string blanks the label.
void FindBar::SetNote(const QString& note) { note_->setText(note); }

}  // namespace qdx
