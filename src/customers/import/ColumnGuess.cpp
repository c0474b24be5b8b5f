/*
 * Guesses which customer column each title of an imported file fills. Titles are reduced to
 * lower-case letters and digits and matched in two passes. The first pass takes whole known words,
 * the field names and the dialog captions. The second pass takes titles that only contain a
 * telling word. A claim succeeds only while both the title and the customer column are still free,
 * so exact matches and earlier titles win.
 */
#include "customers/import/ColumnGuess.h"

#include <utility>

namespace orvel
{

namespace
{

/// The title without blanks and punctuation, lower case: "E-mail" and "e mail" -> "email".
QString normalized(const QString& title)
{
    // Lower-casing comes first, then spaces, hyphens and brackets drop out, so "집 주소" becomes
    // "집주소". A title made only of punctuation becomes empty, and both passes skip it.
    QString out;
    for (const QChar c : title.toLower())
        if (c.isLetterOrNumber())
            out += c;
    return out;
}

using Words = std::pair<const char*, QStringList>;

// Whole titles (normalized) that name a column.
const std::vector<Words>& exactWords()
{
    // The first field whose list holds the title wins. Every entry must already be normalized,
    // because titles are compared only after normalized().
    static const std::vector<Words> words{
        {"group_name", {"그룹", "그룹명", "분류", "구분", "group", "groupname", "category"}},
        {"name", {"이름", "성명", "고객명", "성함", "name", "fullname", "customername"}},
        {"home_post",
         {"우편번호", "집우편번호", "자택우편번호", "우편", "zip", "zipcode", "postcode",
          "postalcode", "post", "homepost", "homezip"}},
        {"home_address", {"주소", "집주소", "자택주소", "address", "homeaddress", "addr"}},
        {"home_tel",
         {"전화", "전화번호", "집전화", "집전화번호", "자택전화", "tel", "phone", "telephone",
          "hometel", "homephone"}},
        {"handphone",
         {"휴대폰", "휴대전화", "핸드폰", "휴대폰번호", "핸드폰번호", "이동전화", "mobile", "cell",
          "cellphone", "handphone", "mobilephone", "hp"}},
        {"jumin", {"주민등록", "주민등록번호", "주민번호", "jumin"}},
        {"email", {"메일", "이메일", "전자우편", "email", "mail", "emailaddress"}},
        {"homepage", {"홈페이지", "웹사이트", "homepage", "website", "web", "url"}},
        {"Office_Name",
         {"직장명", "직장", "회사", "회사명", "근무처", "company", "office", "officename",
          "companyname"}},
        {"office_post", {"직장우편번호", "회사우편번호", "officepost", "officezip", "companyzip"}},
        {"office_address",
         {"직장주소", "회사주소", "officeaddress", "companyaddress", "workaddress"}},
        {"office_tel",
         {"직장전화", "회사전화", "직장전화번호", "회사전화번호", "officetel", "officephone",
          "workphone"}},
        {"office_fax", {"팩스", "직장팩스", "회사팩스", "팩스번호", "fax", "officefax"}},
        {"Member_Comment",
         {"기타", "비고", "메모", "특이사항", "기타특이사항", "comment", "comments", "memo", "note",
          "notes", "remarks", "membercomment"}},
        {"DM_Check", {"dm", "dm발송", "dmcheck"}},
    };
    return words;
}

bool containsAny(const QString& text, const QStringList& parts)
{
    for (const QString& p : parts)
        if (text.contains(p))
            return true;
    return false;
}

/// The column a title names by a word it contains, workplace columns first so that
/// "회사 주소" does not land in the home address.
QString byContainedWord(const QString& t)
{
    static const QStringList office{"직장", "회사", "office", "company", "work"};
    static const QStringList post{"우편", "zip", "post"};
    static const QStringList address{"주소", "address"};
    static const QStringList fax{"팩스", "fax"};
    static const QStringList tel{"전화", "tel", "phone"};
    // A workplace word settles the title as a workplace column. With no post, address, fax or
    // phone word it falls to the company name, so "직장" alone gives Office_Name.
    if (containsAny(t, office)) {
        if (containsAny(t, post))
            return QStringLiteral("office_post");
        if (containsAny(t, address))
            return QStringLiteral("office_address");
        if (containsAny(t, fax))
            return QStringLiteral("office_fax");
        if (containsAny(t, tel))
            return QStringLiteral("office_tel");
        return QStringLiteral("Office_Name");
    }
    // Order decides overlaps. handphone is tested before home_tel, so "휴대전화", which also contains
    // "전화", goes to handphone. Fax comes before tel, so a title holding both words is taken as a
    // fax.
    const std::vector<Words> rules{
        {"office_fax", fax},
        {"handphone", {"휴대", "핸드폰", "mobile", "cell"}},
        {"email", {"메일", "mail"}}, // "메일 주소" is a mail address
        {"home_post", post},
        {"home_address", address},
        {"home_tel", tel},
        {"jumin", {"주민"}},
        {"homepage", {"홈페이지", "homepage", "web"}},
        {"group_name", {"그룹", "group"}},
        {"name", {"이름", "성명", "name"}},
        {"Member_Comment", {"비고", "메모", "기타", "특이", "comment", "memo", "note"}},
    };
    // Returns the first rule that matches, or an empty string, which claim() ignores.
    for (const auto& [field, parts] : rules)
        if (containsAny(t, parts))
            return QString::fromLatin1(field);
    return {};
}

} // namespace

const QList<ImportColumn>& importColumns()
{
    // These are the same sixteen fields as in exactWords(). guessColumns() also matches titles
    // against these captions, so a file written with them maps straight back.
    static const QList<ImportColumn> columns{
        {"group_name", "그룹명"},
        {"name", "이름"},
        {"home_post", "우편번호"},
        {"home_address", "집 주소"},
        {"home_tel", "집 전화"},
        {"handphone", "휴대폰"},
        {"jumin", "주민등록"},
        {"email", "메일"},
        {"homepage", "홈페이지"},
        {"Office_Name", "직장명"},
        {"office_post", "직장 우편번호"},
        {"office_address", "직장 주소"},
        {"office_tel", "직장전화"},
        {"office_fax", "직장팩스"},
        {"Member_Comment", "기타(특이 사항)"},
        {"DM_Check", "DM"},
    };
    return columns;
}

// Falls back to the field name itself. mappingProblem() relies on this to spot fields that cannot
// be imported.
QString importCaption(const QString& field)
{
    for (const ImportColumn& c : importColumns())
        if (c.field == field)
            return c.caption;
    return field;
}

QStringList guessColumns(const QStringList& titles)
{
    QStringList fields(titles.size());
    QStringList taken;
    // The claim is dropped when no field was found, when an earlier title already owns the field,
    // or when this title already has one.
    auto claim = [&](int i, const QString& field) {
        if (field.isEmpty() || taken.contains(field) || !fields[i].isEmpty())
            return;
        fields[i] = field;
        taken << field;
    };
    // Exact words, the field names themselves and the dialog's captions first.
    for (int i = 0; i < titles.size(); ++i) {
        const QString t = normalized(titles[i]);
        if (t.isEmpty())
            continue;
        // Stops at the first matching field even when its claim fails. A "성명" title after "이름"
        // therefore stays empty here. It retries in the second pass, finds name taken again and
        // stays unmapped.
        for (const auto& [field, words] : exactWords()) {
            const QString f = QString::fromLatin1(field);
            if (words.contains(t) || t == normalized(f) || t == normalized(importCaption(f))) {
                claim(i, f);
                break;
            }
        }
    }
    // Only titles the exact pass left empty are tried, so an exact match anywhere in the file
    // outranks a contained word in an earlier title.
    for (int i = 0; i < titles.size(); ++i) {
        const QString t = normalized(titles[i]);
        if (!t.isEmpty() && fields[i].isEmpty())
            claim(i, byContainedWord(t));
    }
    return fields;
}

} // namespace orvel
