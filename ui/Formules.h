// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ReferenceDialog.h"

#include <array>

class QLabel;
class QStackedWidget;

namespace tolvenar::ui {

class GradPan;

// The formula reference window: every formula the calculator evaluates,
// written out in words on three pages (27 corrected-QT formulas, then the 9
// predicted-QT ones and three clinical limits). Created once at start-up and
// only hidden when closed, so the page shown and the sex chosen in each
// variant row stay as the user left them. Any context-menu request closes it.
class TFormuleForm : public ReferenceDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFormuleForm)
public:
    static constexpr int kPageCount = 3;

    explicit TFormuleForm(QWidget *parent = nullptr, Contents contents = Contents::Now);

    int pageIndex() const;

public slots:
    // Previous and next page; the pages do not wrap around.
    void Image10Click();
    void Image11Click();
    // Sex icons: male shows the male caption of its row, female the female one.
    void Image2Click();  // corrected Adams, male
    void Image1Click();  // corrected Adams, female
    void Image6Click();  // predicted Adams, male
    void Image5Click();  // predicted Adams, female
    void Image12Click(); // Ashman, male
    void Image9Click();  // Ashman, female
    void Image16Click(); // predicted Bazett, male
    void Image15Click(); // predicted Bazett, female
    void Image18Click(); // Shipley, male
    void Image17Click(); // Shipley, female

private:
    struct SexRow
    {
        QWidget *male = nullptr;
        QWidget *female = nullptr;
    };
    enum Row
    {
        AdamsCorrected,
        AdamsPredicted,
        Ashman,
        BazettPredicted,
        Shipley,
        RowCount
    };

    void makeContents() override;
    void buildPages(QWidget *client);
    void buildIcons(QWidget *client);
    void setPageIndex(int index);
    void showVariant(Row row, bool female);

    QWidget *m_client = nullptr;
    QStackedWidget *m_notebook = nullptr;
    std::array<SexRow, RowCount> m_rows{};
};

} // namespace tolvenar::ui
