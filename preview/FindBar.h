// The find bar under the page area: the text looked for, the exact-search toggle, previous and
// next buttons, a quiet note (no matches, gone round the report) and a close button. It only
// tells what the user asks; the search is the window's.
//
// Control names: edtLocalizar, chkExato, bttLocalizarAnterior, bttLocalizarProxima,
// lblLocalizar, bttFecharLocalizar.
#pragma once

#include <QFrame>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace qdx {

class FindBar : public QFrame {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent);

    QString Query() const;
    bool Exact() const;
    QLineEdit* Edit() const { return edit_; }
    // Shows the bar with the keys in the text, all of it selected.
    void Open();
    void SetNote(const QString& note);

signals:
    // The text or the toggle changed.
    void QueryChanged();
    void NextAsked();
    void PreviousAsked();
    void CloseAsked();

private:
    QLineEdit* edit_;
    QCheckBox* exact_;
    QLabel* note_;
};

}  // namespace qdx
