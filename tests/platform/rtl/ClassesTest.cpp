/*
 * Checks the string list and the assignment rules of persistent objects: parsing and writing text,
 * lookup, sorting, change notifications, errors, files and use through Qt properties. Most tests
 * run a table of cases through a fresh list and compare its lines with the expected ones. ErrorOf
 * turns a raised exception into text, so that failures can be compared like any other value. The
 * Notified fixture instead shares one list and its counters within a test, which is why its cases
 * reset both before they start.
 */
#include "platform/rtl/Classes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

QStringList Lines(const TStrings& List) { return List.ToStringList(); }

// Used for failure messages; the brackets and bars make empty lines visible, as in "[a||b]".
QString Join(const QStringList& Lines) { return u"["_s + Lines.join(u"|"_s) + u"]"_s; }

// Runs Call and gives "Class: message" for an Exception, or "no error". An exception of another
// type is not caught here and fails the test.
template <typename F>
QString ErrorOf(F&& Call) {
    try {
        Call();
    } catch (const Exception& E) {
        return E.ClassName() + u": "_s + E.Message();
    }
    return u"no error"_s;
}

// Counts the notifications of one list.
struct Notified : ::testing::Test {
    TStringList List;
    int Changes = 0;
    int Changings = 0;
    // The handlers capture this and count into the fixture. Each change is also checked to name
    // the list itself as its sender.
    void SetUp() override {
        List.OnChange = [this](QObject* Sender) {
            EXPECT_EQ(Sender, &List);
            ++Changes;
        };
        List.OnChanging = [this](QObject*) { ++Changings; };
    }
};

// A persistent class that knows no copy, and one that copies itself into string lists.
class TPlain : public TPersistent {
    Q_OBJECT
};

class TLinesSource : public TPersistent {
    Q_OBJECT

protected:
    // Reached when a list is asked to assign from an object it cannot copy by itself. Destinations
    // that are not string lists go to the base class, which raises the conversion error.
    void AssignTo(TPersistent* Dest) override {
        if (auto* list = qobject_cast<TStrings*>(Dest))
            list->SetText(u"from source\r\n"_s);
        else
            TPersistent::AssignTo(Dest);
    }
};

// Publishes a string list the way components do.
class TLinesHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(vcl::TStrings* Lines READ Lines WRITE SetLines)

public:
    TStrings* Lines() const { return FLines; }
    // Copies the lines instead of taking the pointer, so the caller keeps its list and the
    // holder's own list stays the same object.
    void SetLines(TStrings* Value) { FLines->Assign(Value); }

private:
    // Parented to the holder, which deletes it.
    TStringList* FLines = new TStringList(this);
};

}  // namespace

TEST(TStringList, TextSplitsAtAnyBreakAndWritesCrLf) {
    const struct {
        QString text;
        QStringList lines;
        QString written;
    } cases[] = {
        {u"a\r\nb\r\n"_s, {u"a"_s, u"b"_s}, u"a\r\nb\r\n"_s},
        {u"a\nb"_s, {u"a"_s, u"b"_s}, u"a\r\nb\r\n"_s},
        {u"a\rb\r"_s, {u"a"_s, u"b"_s}, u"a\r\nb\r\n"_s},
        {u"a\r\n\r\nb"_s, {u"a"_s, u""_s, u"b"_s}, u"a\r\n\r\nb\r\n"_s},
        {u"a\n\rb"_s, {u"a"_s, u""_s, u"b"_s}, u"a\r\n\r\nb\r\n"_s},  // LF CR is two breaks
        {u"\r\n"_s, {u""_s}, u"\r\n"_s},
        {u""_s, {}, u""_s},
        {u" keep blanks \t"_s, {u" keep blanks \t"_s}, u" keep blanks \t\r\n"_s},
    };
    // Writing ends each line with CR LF, the last one too, so "a\nb" comes back longer than it was
    // read. An empty text gives no lines, while a single break gives one empty line.
    for (const auto& c : cases) {
        TStringList list;
        list.SetText(c.text);
        EXPECT_EQ(Lines(list), c.lines) << Join(c.lines).toStdString();
        EXPECT_EQ(list.Text(), c.written) << Join(c.lines).toStdString();
    }
}

TEST(TStringList, CommaTextQuotesOnlyWhatNeedsIt) {
    const struct {
        QStringList lines;
        QString comma;
    } cases[] = {
        {{u"a"_s, u"b"_s}, u"a,b"_s},
        {{u"Empresa Uno"_s, u"Dos"_s}, u"\"Empresa Uno\",Dos"_s},
        {{u"say \"hi\""_s}, u"\"say \"\"hi\"\"\""_s},
        {{u"a,b"_s}, u"\"a,b\""_s},
        {{u"tab\there"_s}, u"\"tab\there\""_s},
        {{u"a"_s, u""_s, u"b"_s}, u"a,,b"_s},
        {{u""_s}, u"\"\""_s},  // a lone empty line must not read back as no line
        {{}, u""_s},
        {{u"año"_s}, u"año"_s},
    };
    // Checks both directions: the written form must match exactly, and reading it back must
    // restore the same lines. Blanks, control characters, commas and quotes call for quoting, and
    // an inner quote is doubled.
    for (const auto& c : cases) {
        TStringList list;
        list.SetStrings(c.lines);
        EXPECT_EQ(list.CommaText(), c.comma) << Join(c.lines).toStdString();
        TStringList back;
        back.SetCommaText(c.comma);
        EXPECT_EQ(Lines(back), c.lines) << c.comma.toStdString();
    }
}

TEST(TStringList, CommaTextSplitting) {
    const struct {
        QString comma;
        bool strict;
        QStringList lines;
    } cases[] = {
        {u"a b"_s, false, {u"a"_s, u"b"_s}},  // a blank splits too
        {u" a ,  b "_s, false, {u"a"_s, u"b"_s}},
        {u"a,"_s, false, {u"a"_s, u""_s}},
        {u"a, "_s, false, {u"a"_s}},
        {u",a"_s, false, {u""_s, u"a"_s}},
        {u"\"a b\" c"_s, false, {u"a b"_s, u"c"_s}},
        {u"\"ab\"cd"_s, false, {u"ab"_s, u"cd"_s}},
        {u"\"open"_s, false, {u"open"_s}},
        {u"a b,c"_s, true, {u"a b"_s, u"c"_s}},
        {u" a, b "_s, true, {u" a"_s, u" b "_s}},
        {u"\"x,y\",z"_s, true, {u"x,y"_s, u"z"_s}},
    };
    // Without the strict flag, blanks around items are dropped and blanks inside split them, so
    // "a, " yields one item but "a," yields two. With it, only the comma splits and blanks belong
    // to the item. A closing quote also ends its item, which is why "ab" in quotes followed by cd
    // gives two lines.
    for (const auto& c : cases) {
        TStringList list;
        list.SetStrictDelimiter(c.strict);
        list.SetCommaText(c.comma);
        EXPECT_EQ(Lines(list), c.lines) << c.comma.toStdString() << (c.strict ? " strict" : "");
    }
}

TEST(TStringList, DelimitedTextUsesItsOwnCharacters) {
    TStringList list;
    list.SetDelimiter(u';');
    list.SetQuoteChar(u'\'');
    // Inside quotes a doubled quote stands for one, so 'O''Brien' becomes O'Brien. The last item
    // does not begin with a quote, so its two quotes are kept.
    list.SetDelimitedText(u"x;'y;z';'O''Brien';it''s"_s);
    EXPECT_EQ(Lines(list), (QStringList{u"x"_s, u"y;z"_s, u"O'Brien"_s, u"it''s"_s}));  // unquoted: as it stands
    // Writing quotes any item that holds the quote character and doubles each one, so the two
    // quotes of it''s become four inside the outer pair.
    EXPECT_EQ(list.DelimitedText(), u"x;'y;z';'O''Brien';'it''''s'"_s);
    EXPECT_EQ(list.CommaText(), u"x,y;z,O'Brien,it''s"_s);  // the comma text keeps its own characters

    // In strict mode a blank no longer forces quotes; the delimiter still does.
    list.SetStrictDelimiter(true);
    list.SetStrings({u"a b"_s, u"c;d"_s});
    EXPECT_EQ(list.DelimitedText(), u"a b;'c;d'"_s);
}

TEST(TStringList, NamesAndValues) {
    TStringList list;
    // The last two lines are the edge cases: one has no separator and so no name, the other has an
    // empty name that can still be looked up.
    list.SetStrings({u"a=1"_s, u"url=x=y"_s, u"Mes=Enero"_s, u"sin separador"_s, u"=vacío"_s});
    const struct {
        QString name;
        QString value;
        int index;
    } lookups[] = {
        {u"url"_s, u"x=y"_s, 1},  // the first "=" splits
        {u"MES"_s, u"Enero"_s, 2},
        {u"sin separador"_s, u""_s, -1},
        {u""_s, u"vacío"_s, 4},
        {u"zz"_s, u""_s, -1},
    };
    // A missing name gives an empty value and index -1. Names match without regard to case.
    for (const auto& l : lookups) {
        EXPECT_EQ(list.Values(l.name), l.value) << l.name.toStdString();
        EXPECT_EQ(list.IndexOfName(l.name), l.index) << l.name.toStdString();
    }
    EXPECT_EQ(list.Names(1), u"url"_s);
    EXPECT_EQ(list.Names(3), u""_s);
    EXPECT_EQ(list.ValueFromIndex(1), u"x=y"_s);
    EXPECT_EQ(list.ValueFromIndex(3), u""_s);

    // Three outcomes: an existing name is replaced in place and takes the new spelling, an empty
    // value removes the line, and an unknown name is appended. Removing "a" moves "URL=b=c" from
    // index 1 to 0.
    list.SetValue(u"URL"_s, u"b=c"_s);
    list.SetValue(u"a"_s, u""_s);
    list.SetValue(u"nuevo"_s, u"2"_s);
    EXPECT_EQ(Lines(list),
              (QStringList{u"URL=b=c"_s, u"Mes=Enero"_s, u"sin separador"_s, u"=vacío"_s, u"nuevo=2"_s}));
}

TEST(TStringList, SortedListsAndDuplicates) {
    const struct {
        TDuplicates duplicates;
        QStringList lines;
        QString error;
    } cases[] = {
        {dupIgnore, {u"a"_s, u"b"_s, u"c"_s}, u"no error"_s},
        {dupAccept, {u"a"_s, u"B"_s, u"b"_s, u"c"_s}, u"no error"_s},
        {dupError, {u"a"_s, u"b"_s}, u"EListError: String list does not allow duplicates"_s},
    };
    for (const auto& c : cases) {
        TStringList list;
        // Sorting is on before the first Add, because the duplicate rule is tested on sorted
        // insertion.
        list.SetSorted(true);
        list.SetDuplicates(c.duplicates);
        const QString error = ErrorOf([&] {
            // "B" equals "b" here, as the list ignores case by default. With dupIgnore it is
            // dropped and with dupAccept it lands before "b". With dupError it raises, so the loop
            // stops and "c" is not added.
            for (const QString& s : {u"b"_s, u"a"_s, u"B"_s, u"c"_s})
                list.Add(s);
        });
        EXPECT_EQ(error, c.error) << c.duplicates;
        EXPECT_EQ(Lines(list), c.lines) << c.duplicates;
    }
}

TEST(TStringList, SortedOrderIsLinguistic) {
    TStringList list;
    list.SetStrings({u"zeta"_s, u"ñandú"_s, u"oso"_s, u"Árbol"_s, u"nube"_s, u"avión"_s});
    // Turning sorting on reorders the lines already there. The expected order puts "Á" among the
    // a's and "ñ" after "n", which a comparison by character code would not do.
    list.SetSorted(true);
    EXPECT_EQ(Lines(list), (QStringList{u"Árbol"_s, u"avión"_s, u"nube"_s, u"ñandú"_s, u"oso"_s, u"zeta"_s}));

    int index = -1;
    // Find ignores case as well and returns the position through index.
    EXPECT_TRUE(list.Find(u"OSO"_s, index));
    EXPECT_EQ(index, 4);
    EXPECT_FALSE(list.Find(u"perro"_s, index));
    EXPECT_EQ(index, 5);  // where it would go
    // Add returns the same position that the failed Find reported, between "oso" and "zeta".
    EXPECT_EQ(list.Add(u"perro"_s), 5);

    // A caller may not choose positions in a sorted list, so Insert and Put fail even where the
    // index is valid.
    EXPECT_EQ(ErrorOf([&] { list.Insert(0, u"x"_s); }), u"EListError: Operation not allowed on sorted list"_s);
    EXPECT_EQ(ErrorOf([&] { list.Put(0, u"x"_s); }), u"EListError: Operation not allowed on sorted list"_s);
}

TEST(TStringList, IndexOfIgnoresCaseUnlessCaseSensitive) {
    // Run unsorted and sorted, as the lookup must answer the same in both states. The two lines
    // are already in order, so the expected index 0 holds either way.
    for (const bool sorted : {false, true}) {
        TStringList list;
        list.SetStrings({u"Código"_s, u"nombre"_s});
        list.SetSorted(sorted);
        EXPECT_EQ(list.IndexOf(u"CÓDIGO"_s), 0) << sorted;
        EXPECT_EQ(list.IndexOf(u"codigo"_s), -1) << sorted;  // accents count
        list.SetCaseSensitive(true);
        EXPECT_EQ(list.IndexOf(u"CÓDIGO"_s), -1) << sorted;
        EXPECT_EQ(list.IndexOf(u"Código"_s), 0) << sorted;
    }
}

TEST_F(Notified, OneNotificationPerUpdate) {
    TStringList other;
    other.SetStrings({u"x"_s, u"y"_s});
    const struct {
        const char* what;
        std::function<void()> change;
        int expected;
    } cases[] = {
        {"Add", [&] { List.Add(u"a"_s); }, 1},
        {"Text", [&] { List.SetText(u"a\r\nb\r\nc"_s); }, 1},
        {"CommaText", [&] { List.SetCommaText(u"a,b,c"_s); }, 1},
        {"Assign", [&] { List.Assign(&other); }, 1},
        {"AddStrings", [&] { List.AddStrings(&other); }, 1},
        {"nested update",
         [&] {
             // Only the outermost EndUpdate reports, so two additions and a deletion make one
             // notification of each kind.
             List.BeginUpdate();
             List.Add(u"a"_s);
             List.BeginUpdate();
             List.Add(u"b"_s);
             List.EndUpdate();
             List.Delete(0);
             List.EndUpdate();
         },
         1},
        {"empty update",  // ending an update notifies even without a change
         [&] {
             List.BeginUpdate();
             List.EndUpdate();
         },
         1},
        {"Clear of an empty list", [&] { List.Clear(); }, 0},
        {"unmatched EndUpdate", [&] { List.EndUpdate(); }, 0},
    };
    for (const auto& c : cases) {
        // Clear comes before the counters are zeroed, because clearing the lines left by the
        // previous case notifies too. It also gives the Clear case its empty list.
        List.Clear();
        Changes = Changings = 0;
        c.change();
        EXPECT_EQ(Changes, c.expected) << c.what;
        EXPECT_EQ(Changings, c.expected) << c.what;
        // The count must return to zero and not drop below it, even after the EndUpdate that had
        // no BeginUpdate.
        EXPECT_EQ(List.UpdateCount(), 0) << c.what;
    }
}

TEST_F(Notified, FailedUpdateStillEnds) {
    List.SetSorted(true);
    List.SetDuplicates(dupError);
    // The third line repeats "a" and raises in the middle of the update that SetText opened.
    EXPECT_EQ(ErrorOf([&] { List.SetText(u"a\nb\na"_s); }), u"EListError: String list does not allow duplicates"_s);
    EXPECT_EQ(List.UpdateCount(), 0);
    EXPECT_EQ(Changes, 1);
    // Had the failed update stayed open, this addition would be held back and the count would
    // remain 1.
    List.Add(u"c"_s);
    EXPECT_EQ(Changes, 2);
}

TEST(TStringList, IndexErrors) {
    TStringList list;
    list.SetStrings({u"a"_s, u"b"_s});
    const struct {
        const char* what;
        std::function<void()> call;
        QString error;
    } cases[] = {
        {"Get", [&] { list.Get(2); }, u"EListError: List index out of bounds (2)"_s},
        {"Strings", [&] { (void)list[-1]; }, u"EListError: List index out of bounds (-1)"_s},
        {"Delete", [&] { list.Delete(5); }, u"EListError: List index out of bounds (5)"_s},
        {"Insert", [&] { list.Insert(3, u"x"_s); }, u"EListError: List index out of bounds (3)"_s},
        {"Objects", [&] { list.Objects(2); }, u"EListError: List index out of bounds (2)"_s},
        {"Exchange", [&] { list.Exchange(0, 2); }, u"EListError: List index out of bounds (2)"_s},
        {"Insert at the end", [&] { list.Insert(2, u"c"_s); }, u"no error"_s},
    };
    // The order of the cases matters: all but the last must leave the two lines alone, since the
    // last one really inserts. Insert accepts an index equal to the count, and the other calls do
    // not. The message carries the offending index, so Exchange reports its second argument.
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.call), c.error) << c.what;
}

TEST(TStringList, ObjectsTravelWithTheirLines) {
    // The objects are locals and two lists end up pointing at them, so neither list may delete
    // what it refers to.
    QObject one, two, three;
    TStringList list;
    list.AddObject(u"uno"_s, &one);
    list.AddObject(u"dos"_s, &two);
    list.AddObject(u"tres"_s, &three);
    // Exchange turns uno, dos, tres into tres, dos, uno; Move then takes the first line to index
    // 1, giving dos, tres, uno.
    list.Exchange(0, 2);
    list.Move(0, 1);
    EXPECT_EQ(Lines(list), (QStringList{u"dos"_s, u"tres"_s, u"uno"_s}));
    EXPECT_EQ(list.Objects(0), &two);
    EXPECT_EQ(list.Objects(1), &three);
    EXPECT_EQ(list.Objects(2), &one);
    EXPECT_EQ(list.IndexOfObject(&one), 2);

    TStringList copy;
    copy.Assign(&list);
    EXPECT_EQ(copy.Objects(1), &three);
}

TEST(TPersistent, AssignCopiesOrNamesBothClasses) {
    TStringList source;
    source.SetSorted(true);
    source.SetDelimiter(u';');
    // The source is already sorted, so it holds a, b before it is assigned. The copy takes over
    // the lines and also the sorting and the delimiter.
    source.SetStrings({u"b"_s, u"a"_s});
    TStringList list;
    list.Add(u"old"_s);
    list.Assign(&source);
    EXPECT_EQ(Lines(list), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_TRUE(list.Sorted());
    EXPECT_EQ(list.Delimiter(), u';');

    TLinesSource lines;
    list.Assign(&lines);  // a source that knows how to copy itself into lists
    EXPECT_EQ(Lines(list), (QStringList{u"from source"_s}));

    TPlain plain;
    // The message names the source first and the destination second, whichever side the call is
    // made on. A null source is reported as nil.
    EXPECT_EQ(ErrorOf([&] { list.Assign(&plain); }), u"EConvertError: Cannot assign a TPlain to a TStringList"_s);
    EXPECT_EQ(ErrorOf([&] { plain.Assign(&list); }), u"EConvertError: Cannot assign a TStringList to a TPlain"_s);
    EXPECT_EQ(ErrorOf([&] { list.Assign(nullptr); }), u"EConvertError: Cannot assign a nil to a TStringList"_s);
    // The failed assignments must not have cleared the list.
    EXPECT_EQ(Lines(list), (QStringList{u"from source"_s}));
}

TEST(TStringList, FilesAreUtf8WithCrLf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"lista.txt"_s);
    TStringList list;
    list.SetStrings({u"uno"_s, u"año"_s});
    list.SaveToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // No byte order mark is written, and "ñ" takes two bytes.
    EXPECT_EQ(file.readAll(), QByteArray("uno\r\na\xC3\xB1o\r\n"));
    file.close();

    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Starts with the UTF-8 byte order mark, uses LF and lacks a final break. The mark must not
    // end up in the first line.
    file.write("\xEF\xBB\xBFprimera\nsegunda");
    file.close();
    list.LoadFromFile(path);
    EXPECT_EQ(Lines(list), (QStringList{u"primera"_s, u"segunda"_s}));

    // Just the start of each message is compared for the failing files; what follows it is left
    // open.
    const QString missing = dir.filePath(u"falta.txt"_s);
    EXPECT_TRUE(ErrorOf([&] { list.LoadFromFile(missing); })
                    .startsWith(u"EFOpenError: Cannot open file \"%1\". "_s.arg(missing)));
    EXPECT_TRUE(ErrorOf([&] { list.SaveToFile(dir.filePath(u"no/such/dir.txt"_s)); })
                    .startsWith(u"EFCreateError: Cannot create file"_s));
    // A failed load keeps the earlier lines.
    EXPECT_EQ(Lines(list), (QStringList{u"primera"_s, u"segunda"_s}));
}

TEST(TStrings, PublishedAsPropertyByName) {
    TLinesHolder holder;
    TStringList source;
    source.SetStrings({u"SELECT 1"_s, u"FROM X"_s});
    // Writing the property runs SetLines, so the contents are copied and reading it back still
    // gives the holder's own list, not &source.
    ASSERT_TRUE(holder.setProperty("Lines", QVariant::fromValue<TStrings*>(&source)));
    auto* lines = holder.property("Lines").value<TStrings*>();
    ASSERT_EQ(lines, holder.Lines());
    EXPECT_EQ(lines->Text(), u"SELECT 1\r\nFROM X\r\n"_s);

    // The list publishes its contents in two forms, as a string list and as one text, and each
    // must reflect what was written through the other.
    ASSERT_TRUE(lines->setProperty("Strings", QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(lines->Text(), u"a\r\nb\r\n"_s);
    ASSERT_TRUE(lines->setProperty("Text", u"c\nd"_s));
    EXPECT_EQ(lines->property("Strings").toStringList(), (QStringList{u"c"_s, u"d"_s}));
    EXPECT_EQ(lines->ClassName(), u"TStringList"_s);
}

#include "ClassesTest.moc"
