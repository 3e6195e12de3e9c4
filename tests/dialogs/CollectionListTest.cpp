#include "dialogs/Bevel.h"
#include "dialogs/CollectionListDialog.h"
#include "dialogs/CollectionUrlForm.h"
#include "dialogs/CustomListUrlDialog.h"
#include "sock/Sock.h"
#include "sock/SockUnit.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/SockTestSupport.h"
#include "tests/support/TestFolder.h"
#include "tests/support/WebServers.h"
#include "web/WebFailure.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace zintra {
namespace {

// The text a control shows, whatever its kind.
QString ControlText(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    return {};
}

struct ControlRow {
    const char* form;
    const char* control;
    QRect bounds;
    const char* text;
};

std::unique_ptr<QWidget> MakeForm(const char* name) {
    if (qstrcmp(name, "Form5") == 0)
        return std::make_unique<TForm5>();
    if (qstrcmp(name, "Form6") == 0)
        return std::make_unique<TForm6>();
    return std::make_unique<TForm7>();
}

class ControlLayout : public testing::TestWithParam<ControlRow> {};

TEST_P(ControlLayout, StandsWhereTheWindowDescriptionPutsIt) {
    const ControlRow& row = GetParam();
    const auto form = MakeForm(row.form);
    const auto* control = form->findChild<QWidget*>(QString::fromLatin1(row.control));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), row.bounds);
    EXPECT_EQ(ControlText(control), QString::fromUtf8(row.text));
}

INSTANTIATE_TEST_SUITE_P(
    CollectionListWindows, ControlLayout,
    testing::Values(
        ControlRow{"Form5",
                   "Label2",
                   {8, 8, 273, 26},
                   "You can select what collection of quotes/jokes to show here:"},
        ControlRow{"Form5", "ListBox1", {8, 40, 273, 177}, ""},
        ControlRow{"Form5", "Bevel1", {8, 224, 273, 9}, ""},
        ControlRow{"Form5", "Button4", {8, 232, 75, 25}, "&Custom..."},
        ControlRow{"Form5", "Button2", {128, 232, 75, 25}, "&OK"},
        ControlRow{"Form5", "Button1", {208, 232, 75, 25}, "C&ancel"},
        ControlRow{"Form6",
                   "Label1",
                   {8, 8, 265, 25},
                   "You can select a custom URL to get the list of collections from, below:"},
        ControlRow{"Form6", "Edit1", {8, 40, 273, 21}, "http://"},
        ControlRow{"Form6", "Bevel1", {288, 8, 9, 57}, ""},
        ControlRow{"Form6", "Button1", {296, 8, 75, 25}, "&OK"},
        ControlRow{"Form6", "Button2", {296, 40, 75, 25}, "&Cancel"},
        ControlRow{"Form7",
                   "Label3",
                   {8, 16, 266, 26},
                   "You can select a custom URL that contains a collection of quotes/jokes, "
                   "here:"},
        ControlRow{"Form7", "Bevel3", {8, 8, 273, 9}, ""},
        ControlRow{"Form7", "Edit2", {8, 48, 273, 21}, "http://"}),
    [](const auto& info) { return std::string(info.param.form) + info.param.control; });

// The widgets that Tab visits from `first`, in order, until it comes back.
QList<QWidget*> TabChain(QWidget* first, int count) {
    QList<QWidget*> chain{first};
    for (QWidget* w = first->nextInFocusChain(); chain.size() < count; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w;
    return chain;
}

TEST(CollectionListDialog, IsAFixedDialogWithItsButtonsInTabOrder) {
    TForm5 form;
    EXPECT_EQ(form.windowTitle(), "Change Source...");
    EXPECT_EQ(form.minimumSize(), QSize(289, 266));
    EXPECT_EQ(form.maximumSize(), QSize(289, 266));
    EXPECT_FALSE(form.windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(form.Button2->isDefault());
    EXPECT_FALSE(form.Button1->isDefault());
    EXPECT_EQ(form.ListBox1->count(), 0);
    EXPECT_EQ(form.Bevel1->LineEdge(), Bevel::Edge::Top);
    EXPECT_EQ(TabChain(form.ListBox1, 4),
              (QList<QWidget*>{form.ListBox1, form.Button1, form.Button2, form.Button4}));
}

TEST(CollectionListDialog, Sock1CarriesItsStoredPropertiesAndNoSocket) {
    testing::StrictMock<MockWinSock> winSock; // any WinSock call fails the test
    ScopedLayer layer(winSock);
    {
        TForm5 form;
        const TSock& sock = *form.Sock1;
        EXPECT_EQ(sock.parent(), &form);
        EXPECT_EQ(sock.objectName(), "Sock1");
        EXPECT_EQ(sock.SocketType(), stStream);
        EXPECT_EQ(sock.HostName(), "");
        EXPECT_EQ(sock.PortName(), "80");
        EXPECT_EQ(sock.LocalPortName(), "-1");
        EXPECT_FALSE(sock.Blocking());
        EXPECT_FALSE(sock.AutoAccept());
        EXPECT_FALSE(sock.Listen());
        EXPECT_EQ(sock.LineBreak(), lbSmart);
        EXPECT_EQ(sock.BlockingTimeout(), 0);
        EXPECT_FALSE(sock.ComponentState().Reading);
        EXPECT_FALSE(sock.ComponentState().Designing);
        EXPECT_EQ(sock.SocketHandle(), INVALID_SOCKET);
        EXPECT_FALSE(sock.Connected());
        EXPECT_EQ(QRect(sock.Left(), sock.Top(), sock.Width(), sock.Height()),
                  QRect(88, 232, 28, 28));
        EXPECT_FALSE(sock.Visible());
    }
}

TEST(CollectionListDialog, FormCreateMakesTheCustomListDialogThatGoesWithIt) {
    auto form = std::make_unique<TForm5>();
    form->FormCreate();
    ASSERT_FALSE(CustomListDialog.isNull());
    EXPECT_EQ(CustomListDialog->parent(), form.get());
    EXPECT_FALSE(CustomListDialog->isVisible());
    form.reset();
    EXPECT_TRUE(CustomListDialog.isNull());
}

TEST(CollectionListDialog, AddItemsReplacesTheList) {
    TForm5 form;
    TStringList first;
    for (const char* text : {"Proverbs", "Jokes", "Caf\xc3\xa9 talk"})
        first.Add(text);
    form.AddItems(first);
    TStringList second;
    second.Add("Limericks");

    ASSERT_EQ(form.ListBox1->count(), 3);
    EXPECT_EQ(form.ListBox1->item(0)->text(), "Proverbs");
    EXPECT_EQ(form.ListBox1->item(1)->text(), "Jokes");
    EXPECT_EQ(form.ListBox1->item(2)->text(), QStringLiteral("Caf\u00e9 talk"));

    form.AddItems(second);
    ASSERT_EQ(form.ListBox1->count(), 1);
    EXPECT_EQ(form.ListBox1->item(0)->text(), "Limericks");

    form.AddItems(TStringList());
    EXPECT_EQ(form.ListBox1->count(), 0);
}

TEST(CollectionListDialog, CancelOnTheHiddenDialogChangesNothing) {
    TForm5 form;
    TStringList items;
    items.Add("Proverbs");
    form.AddItems(items);
    form.Button1Click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.ListBox1->count(), 1);
}

TEST(CollectionListDialog, CancelAndEscapeHideTheShownDialog) {
    TForm5 form;
    form.show();
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());

    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

TEST(CollectionListDialog, OkDoesNotCloseTheDialog) {
    TForm5 form;
    form.show();
    QTest::keyClick(form.ListBox1, Qt::Key_Return);
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
}

TEST(CollectionListDialog, CustomShowsTheCustomListDialogModally) {
    TForm5 form;
    form.FormCreate();
    QWidget* shown = nullptr;
    ModalAnswer answer([&](QWidget* window) {
        shown = window;
        QTest::mouseClick(CustomListDialog->Button2, Qt::LeftButton);
    });
    QTest::mouseClick(form.Button4, Qt::LeftButton);
    EXPECT_EQ(shown, CustomListDialog.data());
    EXPECT_FALSE(CustomListDialog->isVisible());
}

struct Answer {
    const char* how;
    std::function<void(TForm6&)> give;
    int result;
};

class CustomListUrlDialog : public testing::TestWithParam<Answer> {};

TEST_P(CustomListUrlDialog, ReportsHowItWasClosed) {
    TForm6 dialog;
    ModalAnswer answer([&](QWidget*) { GetParam().give(dialog); });
    EXPECT_EQ(dialog.ShowModal(), GetParam().result);
    EXPECT_EQ(dialog.Edit1->text(), "http://");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CustomListUrlDialog,
    testing::Values(
        Answer{"Ok", [](TForm6& d) { QTest::mouseClick(d.Button1, Qt::LeftButton); }, mrOk},
        Answer{"Enter", [](TForm6& d) { QTest::keyClick(d.Edit1, Qt::Key_Return); }, mrOk},
        Answer{"Cancel", [](TForm6& d) { QTest::mouseClick(d.Button2, Qt::LeftButton); }, mrCancel},
        Answer{"Escape", [](TForm6& d) { QTest::keyClick(d.Edit1, Qt::Key_Escape); }, mrCancel},
        Answer{"CloseBox", [](TForm6& d) { d.close(); }, mrCancel}),
    [](const auto& info) { return std::string(info.param.how); });

TEST(CustomListUrlDialog, IsAFixedDialogWithOkAsDefault) {
    TForm6 dialog;
    EXPECT_EQ(dialog.windowTitle(), "Select custom list URL...");
    EXPECT_EQ(dialog.minimumSize(), QSize(379, 73));
    EXPECT_EQ(dialog.maximumSize(), QSize(379, 73));
    EXPECT_TRUE(dialog.Button1->isDefault());
    EXPECT_EQ(dialog.Bevel1->LineEdge(), Bevel::Edge::Left);
    EXPECT_EQ(TabChain(dialog.Edit1, 3),
              (QList<QWidget*>{dialog.Edit1, dialog.Button1, dialog.Button2}));
}

TEST(SingleCollectionUrlForm, KeepsItsControlsHiddenWhenShown) {
    TForm7 form;
    EXPECT_EQ(form.windowTitle(), "Form7");
    form.show();
    EXPECT_FALSE(form.Label3->isVisible());
    EXPECT_FALSE(form.Bevel3->isVisible());
    EXPECT_FALSE(form.Edit2->isVisible());
}

// While a list is fetched, Label2 counts the bytes and "C&ancel" stops the transfer rather
// than closing the dialog; the list stays as it was.
TEST(CollectionListDialog, CancelStopsATransferThatRuns) {
    const SockUnit unit;
    const WebServer server("silent");
    TForm5 form;
    form.show();
    form.FetchList(server.Url("/list.txt"));
    EXPECT_TRUE(form.Transferring());
    EXPECT_EQ(form.Label2->text(), "Received 0 bytes; Cancel stops the transfer.");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_FALSE(form.Transferring());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Label2->text(), "You can select what collection of quotes/jokes to show here:");
    EXPECT_EQ(form.ListBox1->count(), 0);
}

// A list typed without its scheme is fetched over http:; entries that share a name read apart,
// and what can be no collection is not offered. An address with a password is not fetched.
TEST(CollectionListDialog, ShowsEachEntryOfAFetchedListApart) {
    const SockUnit unit;
    TestFolder published;
    published.Write("list.txt", "a/x.zin\nb/x.zin\nftp://h/y.zin\nsub/\nfile:///z.zin\n");
    const WebServer server(WebServer::Python, published.Path(""), published);
    TForm5 form;
    form.FormCreate();
    EXPECT_THROW(form.FetchList(QUrl("http://u:secret@127.0.0.1/list.txt")), EWebFailure);
    EXPECT_FALSE(form.Transferring());

    ModalAnswer answer([&](QWidget*) {
        CustomListDialog->Edit1->setText(
            QStringLiteral("127.0.0.1:%1/list.txt").arg(server.Port()));
        QTest::mouseClick(CustomListDialog->Button1, Qt::LeftButton);
    });
    form.Button4Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.ListBox1->count() > 0; }, 20000));
    const QString at = QStringLiteral("x.zin  (http://127.0.0.1:%1/").arg(server.Port());
    ASSERT_EQ(form.ListBox1->count(), 2);
    EXPECT_EQ(form.ListBox1->item(0)->text(), at + "a/)");
    EXPECT_EQ(form.ListBox1->item(1)->text(), at + "b/)");
}

} // namespace
} // namespace zintra
