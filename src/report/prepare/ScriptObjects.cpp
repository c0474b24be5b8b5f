/*
 * Gives scripts a live, changeable view of a report template's bands and objects while the report
 * is prepared. The constructor numbers every compiled band and object into two vectors and builds
 * a lower-case name map. A handle below the band count indexes m_bands, and any higher handle
 * indexes m_objects once the band count is subtracted. get, set and call send string paths to
 * per-type handlers; object changes go through edit, which copies on write, and changes that
 * affect style mark the cached style stale until view rebuilds it. beginPrint and endPrint must be
 * paired: a text set while a band prints is put back when that print ends.
 */
#include "report/prepare/ScriptObjects.h"

#include "report/render/ObjectPrimitive.h"
#include "report/script/ScriptConstants.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

namespace orvel::report::prepare
{

namespace
{

// Reaching this count empties the whole cache in setText; texts still set on objects stay alive
// through their own shared pointers.
constexpr int TextCacheLimit = 4096; // texts set row by row are compiled again past this

// Only integer and floating-point variants count, so a Bool or a string such as "5" fails every
// numeric setter.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

ScriptHostResult needNumber()
{
    return ScriptHostResult::badValue(QStringLiteral("수가 필요합니다"));
}

ScriptHostResult needBoolean()
{
    return ScriptHostResult::badValue(QStringLiteral("참/거짓이 필요합니다"));
}

// A TColor value ($00BBGGRR, clNone ...) as a colour; false when it is no colour value.
bool colorOf(const QVariant& v, QColor* out)
{
    if (!isNumber(v))
        return false;
    const double d = v.toDouble();
    // Only whole numbers are colour values: 255.5 is refused, while 255 goes on to the conversion.
    if (d != std::floor(d))
        return false;
    *out = ScriptColors::toColor(qint64(d));
    // None and Default are accepted even when they convert to an invalid colour; each caller then
    // decides what an invalid colour means (no fill, or black for font and frame).
    return out->isValid() || qint64(d) == ScriptColors::None || qint64(d) == ScriptColors::Default;
}

bool isMemo(const ReportObject& o)
{
    // Memo and SysMemo are the only types given text, font and alignment properties.
    return o.type == ReportObject::Memo || o.type == ReportObject::SysMemo;
}

// Script alignment constants (haLeft, haRight, haCenter, haBlock; vaTop, vaBottom,
// vaCenter) and the model's.
constexpr HAlign HAligns[] = {HAlign::Left, HAlign::Right, HAlign::Center, HAlign::Justify};
constexpr VAlign VAligns[] = {VAlign::Top, VAlign::Bottom, VAlign::Center};

// Reverse of VAligns: the script constant is the array position, so VAlign::Bottom gives 1, and an
// alignment not in the array gives 0.
int scriptVAlign(VAlign a)
{
    for (int i = 0; i < 3; ++i)
        if (VAligns[i] == a)
            return i;
    return 0;
}

} // namespace

ScriptObjects::ScriptObjects(std::deque<BandPlan>& plans, PreparedReport* out,
                             QString templateFolder)
    : m_out(out), m_folder(std::move(templateFolder))
{
    // The live entries keep pointers into plans, so plans must outlive this object and keep their
    // bands in place.
    for (BandPlan& plan : plans)
        for (CompiledBand& cb : plan.bands()) {
            // A band's handle is its position in m_bands; writing it into cb.script lets band()
            // and handleOf() find the live entry later.
            cb.script = int(m_bands.size());
            // Live bands start with the template's visibility and height, no handler routines (-1)
            // and no spare print.
            m_bands.push_back({&cb, cb.band->visible, cb.band->height, -1, -1, -1, {}});
            for (CompiledObject& co : cb.objects) {
                // co.script is the object's position in m_objects, not its handle; handleOf adds
                // the band count.
                co.script = int(m_objects.size());
                LiveObject o;
                o.compiled = &co;
                o.band = &cb;
                o.style = co.style;
                o.image = co.image;
                m_objects.push_back(std::move(o));
            }
        }
    // Names are unique in a template; should two share one, the first keeps it.
    for (const LiveBand& b : m_bands)
        m_byName.insert(b.compiled->band->name.toLower(), handleOf(*b.compiled));
    // Names are mapped only after every band is numbered, because an object's handle depends on
    // the final band count. Bands were inserted without a check, so a band keeps a name over an
    // object, and an object only takes a name not yet taken.
    for (const LiveObject& o : m_objects)
        if (!m_byName.contains(o.compiled->object->name.toLower()))
            m_byName.insert(o.compiled->object->name.toLower(), handleOf(*o.compiled));
    // Unnamed bands and objects get no entry, so find on an empty name gives -1.
    m_byName.remove(QString());
}

int ScriptObjects::find(const QString& name) const
{
    // Both the keys and the query are lower-cased, so "Memo1" and "MEMO1" find the same handle.
    return m_byName.value(name.toLower(), -1);
}

const CompiledBand* ScriptObjects::bandOf(int handle) const
{
    // Only handles below the band count are bands; object handles and out-of-range values give
    // nullptr.
    return handle >= 0 && handle < int(m_bands.size()) ? m_bands[handle].compiled : nullptr;
}

ScriptHostResult ScriptObjects::get(int handle, const QString& path, const ExpressionContext& row,
                                    QVariant& value)
{
    if (!contains(handle))
        return ScriptHostResult::noSuchMember();
    if (handle < int(m_bands.size()))
        return getBand(m_bands[handle], path, value);
    // Example with 3 bands: handle 2 is the third band, and handle 5 is m_objects[2].
    return getObject(m_objects[handle - m_bands.size()], path, row, value);
}

ScriptHostResult ScriptObjects::set(int handle, const QString& path, const QVariant& value)
{
    if (!contains(handle))
        return ScriptHostResult::noSuchMember();
    if (handle < int(m_bands.size()))
        return setBand(m_bands[handle], path, value);
    return setObject(m_objects[handle - m_bands.size()], path, value);
}

ScriptHostResult ScriptObjects::getBand(LiveBand& b, const QString& path, QVariant& value) const
{
    const Band& band = *b.compiled->band;
    // visible and height come from the live band, which scripts can change; the other values are
    // read from the template band and cannot be set.
    if (path == QLatin1String("visible"))
        value = b.visible;
    else if (path == QLatin1String("height"))
        value = b.height;
    else if (path == QLatin1String("top"))
        value = band.top;
    else if (path == QLatin1String("left"))
        value = band.left;
    else if (path == QLatin1String("width"))
        value = band.width;
    else if (path == QLatin1String("name"))
        value = band.name;
    else
        return ScriptHostResult::noSuchMember();
    return ScriptHostResult::ok();
}

ScriptHostResult ScriptObjects::setBand(LiveBand& b, const QString& path, const QVariant& value)
{
    if (path == QLatin1String("visible")) {
        // Only a real Bool is accepted; 0 or 1 are refused rather than converted.
        if (value.typeId() != QMetaType::Bool)
            return needBoolean();
        b.visible = value.toBool();
    } else if (path == QLatin1String("height")) {
        if (!isNumber(value))
            return needNumber();
        const double h = value.toDouble();
        // The test is written as a negated range so that NaN, for which both comparisons are
        // false, is refused along with negatives and heights above 1e6.
        if (!(h >= 0 && h <= 1e6))
            return ScriptHostResult::badValue(QStringLiteral("높이는 0 이상이어야 합니다"));
        b.height = h;
    } else {
        return ScriptHostResult::noSuchMember();
    }
    return ScriptHostResult::ok();
}

QString ScriptObjects::sourceText(const LiveObject& o) const
{
    // The raw text with its expressions unevaluated: the script's text when one was set, otherwise
    // the template's.
    return o.text ? o.text->source : o.compiled->object->text;
}

ScriptHostResult ScriptObjects::getObject(LiveObject& lo, const QString& path,
                                          const ExpressionContext& row, QVariant& value) const
{
    const ReportObject& o = lo.object();
    if (path == QLatin1String("text") || path == QLatin1String("memo.text") ||
        path == QLatin1String("memo") || path == QLatin1String("lines.text")) {
        if (!isMemo(o))
            return ScriptHostResult::noSuchMember();
        // During its band's print, the text already produced for that print is returned; otherwise
        // the current text, set by a script or not, is evaluated against the given row.
        value =
            lo.printed ? lo.printedText : lo.compiledText().evaluate(row, o.format, o.hideZeros);
    } else if (path == QLatin1String("visible")) {
        value = o.visible;
    } else if (path == QLatin1String("left")) {
        value = o.left;
    } else if (path == QLatin1String("top")) {
        value = o.top;
    } else if (path == QLatin1String("width")) {
        value = o.width;
    } else if (path == QLatin1String("height")) {
        value = o.height;
    } else if (path == QLatin1String("name")) {
        value = o.name;
    } else if (path == QLatin1String("color") || path == QLatin1String("fill.backcolor")) {
        value = ScriptColors::fromColor(o.fill);
    } else if (path == QLatin1String("frame.typ")) {
        value = qint64(o.frame.sides);
    } else if (path == QLatin1String("frame.color")) {
        value = ScriptColors::fromColor(o.frame.color);
    } else if (path == QLatin1String("frame.width")) {
        value = o.frame.width;
    } else if (!isMemo(o)) {
        return ScriptHostResult::noSuchMember();
    } else if (path == QLatin1String("font.color")) {
        value = ScriptColors::fromColor(o.font.color);
    } else if (path == QLatin1String("font.style")) {
        value = qint64(o.font.style);
    } else if (path == QLatin1String("font.size")) {
        // Pixels are turned into points at 96 per inch: 16 px gives qRound(12.0) = 12.
        value = qint64(qRound(o.font.pixelHeight * 72.0 / 96.0));
    } else if (path == QLatin1String("font.height")) {
        // Reported as a negative pixel count, so 16 px gives -16; setObject accepts either sign.
        value = qint64(-o.font.pixelHeight);
    } else if (path == QLatin1String("font.name")) {
        value = o.font.name;
    } else if (path == QLatin1String("halign")) {
        value = qint64(o.hAlign);
    } else if (path == QLatin1String("valign")) {
        value = qint64(scriptVAlign(o.vAlign));
    } else {
        return ScriptHostResult::noSuchMember();
    }
    return ScriptHostResult::ok();
}

ReportObject& ScriptObjects::edit(LiveObject& o)
{
    // Copy on write: the first change copies the template object. A changed copy shared with
    // another holder, such as a State taken by state(), is copied again so that holder keeps its
    // values.
    if (!o.changed)
        o.changed = std::make_shared<ReportObject>(*o.compiled->object);
    else if (o.changed.use_count() > 1)
        o.changed = std::make_shared<ReportObject>(*o.changed);
    return *o.changed;
}

ScriptHostResult ScriptObjects::setObject(LiveObject& lo, const QString& path,
                                          const QVariant& value)
{
    const ReportObject& now = lo.object();
    const bool memo = isMemo(now);
    if (path == QLatin1String("text") || path == QLatin1String("memo.text") ||
        path == QLatin1String("memo") || path == QLatin1String("lines.text")) {
        if (!memo)
            return ScriptHostResult::noSuchMember();
        // Any other value is converted with toString, so a number becomes its decimal text; only
        // missing values and object references are refused.
        if (!value.isValid() || value.userType() == qMetaTypeId<ScriptObjectRef>())
            return ScriptHostResult::badValue(QStringLiteral("문자열이 필요합니다"));
        setText(lo, value.toString());
        return ScriptHostResult::ok();
    }
    if (path == QLatin1String("visible")) {
        if (value.typeId() != QMetaType::Bool)
            return needBoolean();
        // Setting the value it already has leaves the object uncopied.
        if (now.visible != value.toBool())
            edit(lo).visible = value.toBool();
        return ScriptHostResult::ok();
    }
    // Geometry, like text and visibility, returns before styleStale is set, because it does not
    // change the item style.
    static const char* const geometry[] = {"left", "top", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        if (path != QLatin1String(geometry[i]))
            continue;
        if (!isNumber(value))
            return needNumber();
        const double v = value.toDouble();
        // The negated test refuses NaN and magnitudes above 1e6. left and top (i 0 and 1) may be
        // negative; width and height (i 2 and 3) may not.
        if (!(std::abs(v) <= 1e6) || (i >= 2 && v < 0))
            return ScriptHostResult::badValue(QStringLiteral("크기는 0 이상이어야 합니다"));
        ReportObject& o = edit(lo);
        double* fields[] = {&o.left, &o.top, &o.width, &o.height};
        *fields[i] = v;
        return ScriptHostResult::ok();
    }
    QColor color;
    // Worked out once for every remaining path, though only the colour paths use it.
    const bool isColor = colorOf(value, &color);
    if (path == QLatin1String("color") || path == QLatin1String("fill.backcolor")) {
        if (!isColor)
            return ScriptHostResult::badValue(QStringLiteral("색 값이 필요합니다"));
        // An unchanged fill returns before styleStale is set, so no new style is looked up.
        if (now.fill == color)
            return ScriptHostResult::ok();
        edit(lo).fill = color;
    } else if (path == QLatin1String("frame.typ")) {
        if (!isNumber(value))
            return ScriptHostResult::badValue(
                QStringLiteral("[ftLeft, ftTop] 같은 집합이 필요합니다"));
        // Only the low four bits are kept, so 19 becomes 3; the object is copied even when the
        // sides stay the same.
        edit(lo).frame.sides = int(value.toLongLong() & 15);
    } else if (path == QLatin1String("frame.color")) {
        if (!isColor)
            return ScriptHostResult::badValue(QStringLiteral("색 값이 필요합니다"));
        // None and Default convert to an invalid colour, which a frame stores as black.
        edit(lo).frame.color = color.isValid() ? color : QColor(Qt::black);
    } else if (path == QLatin1String("frame.width")) {
        // Values outside 0 to 100, and NaN, get the number error too.
        if (!isNumber(value) || !(value.toDouble() >= 0 && value.toDouble() <= 100))
            return needNumber();
        edit(lo).frame.width = value.toDouble();
    } else if (!memo) {
        return ScriptHostResult::noSuchMember();
    } else if (path == QLatin1String("font.color")) {
        if (!isColor)
            return ScriptHostResult::badValue(QStringLiteral("색 값이 필요합니다"));
        // Handlers set colours row by row, mostly to what they are: no new style then.
        if (!color.isValid())
            color = Qt::black;
        if (now.font.color == color)
            return ScriptHostResult::ok();
        edit(lo).font.color = color;
    } else if (path == QLatin1String("font.style")) {
        if (!isNumber(value))
            return ScriptHostResult::badValue(QStringLiteral("[fsBold] 같은 집합이 필요합니다"));
        // The mask is applied before comparing, so 17 counts as equal to a style of 1.
        if (now.font.style == int(value.toLongLong() & 15))
            return ScriptHostResult::ok();
        edit(lo).font.style = int(value.toLongLong() & 15);
    } else if (path == QLatin1String("font.size") || path == QLatin1String("font.height")) {
        if (!isNumber(value))
            return needNumber();
        // The sign is dropped, so -16 and 16 both mean 16 px.
        const double v = std::abs(value.toDouble());
        // font.size is in points, so 12 gives qRound(16.0) = 16 px; font.height is already in
        // pixels.
        const int px = path == QLatin1String("font.size") ? qRound(v * 96.0 / 72.0) : qRound(v);
        // Checked after rounding, so 0.4 px rounds to 0 and is refused.
        if (px < 1 || px > 2000)
            return ScriptHostResult::badValue(QStringLiteral("글꼴 크기가 범위를 벗어났습니다"));
        edit(lo).font.pixelHeight = px;
    } else if (path == QLatin1String("font.name")) {
        // Only a string with non-blank content is accepted; surrounding spaces are trimmed before
        // it is stored.
        if (value.typeId() != QMetaType::QString || value.toString().trimmed().isEmpty())
            return ScriptHostResult::badValue(QStringLiteral("글꼴 이름이 필요합니다"));
        edit(lo).font.name = value.toString().trimmed();
    } else if (path == QLatin1String("halign") || path == QLatin1String("valign")) {
        const bool h = path == QLatin1String("halign");
        // A non-number becomes -1 so that it fails the same range test as a bad index; a valid
        // index picks from HAligns (0 to 3) or VAligns (0 to 2).
        const qint64 i = isNumber(value) ? value.toLongLong() : -1;
        if (i < 0 || i >= (h ? 4 : 3))
            return ScriptHostResult::badValue(QStringLiteral("맞춤 값이 범위를 벗어났습니다"));
        if (h)
            edit(lo).hAlign = HAligns[i];
        else
            edit(lo).vAlign = VAligns[i];
    } else {
        return ScriptHostResult::noSuchMember();
    }
    // Only fill, frame, font and alignment changes get here; view() works out the style index
    // again on its next call.
    lo.styleStale = true;
    return ScriptHostResult::ok();
}

void ScriptObjects::setText(LiveObject& lo, const QString& text)
{
    const ReportObject& o = lo.object();
    // The key joins the text, the delimiters and the expression flag with a separator character,
    // so one text compiled under different settings gets separate entries.
    const QString key =
        text + QChar(0x1F) + o.expressionDelimiters + QLatin1Char(o.allowExpressions ? '1' : '0');
    auto it = m_textCache.constFind(key);
    if (it == m_textCache.constEnd()) {
        if (m_textCache.size() >= TextCacheLimit)
            m_textCache.clear();
        auto t = std::make_shared<ScriptText>();
        t->source = text;
        t->compiled = TextTemplate(text, o.expressionDelimiters, o.allowExpressions);
        // Both flags are worked out once here and reused by every object that sets the same text.
        t->usesTotalPages = t->compiled.usesVariable(QStringLiteral("TotalPages#"));
        t->computesWithTotalPages = t->compiled.computesWith(QStringLiteral("TotalPages#"));
        it = m_textCache.insert(key, std::move(t));
    }
    // The first change while the object's band prints is undone when the print ends.
    for (auto p = m_printing.rbegin(); p != m_printing.rend(); ++p) {
        // The innermost print of the object's own band is used. Prints of other bands record
        // nothing, so the change then lasts past them.
        if (p->band != lo.band)
            continue;
        const int index = lo.compiled->script;
        // Only the first change in a print is saved, so endPrint goes back to the text from before
        // the print rather than a text set in between; a saved null pointer means the template's
        // text.
        if (std::none_of(p->texts.begin(), p->texts.end(),
                         [index](const auto& t) { return t.first == index; }))
            p->texts.emplace_back(index, lo.text);
        break;
    }
    lo.text = *it;
    // Clearing printed makes get() evaluate the new text instead of returning the one already
    // produced for this print.
    lo.printed = false;
    // The flag is sticky: once any set text computes with TotalPages#, it stays true, and
    // restore() does not reset it.
    m_textsComputeWithTotalPages |= lo.text->computesWithTotalPages;
}

ScriptHostResult ScriptObjects::call(int handle, const QString& path, const QVariantList& args)
{
    // Bands have no methods.
    if (handle < int(m_bands.size()) || !contains(handle))
        return ScriptHostResult::noSuchMember();
    LiveObject& lo = m_objects[handle - m_bands.size()];
    if (path == QLatin1String("picture.loadfromfile")) {
        if (lo.object().type != ReportObject::Picture)
            return ScriptHostResult::noSuchMember();
        return loadPicture(lo, args);
    }
    if (!isMemo(lo.object()))
        return ScriptHostResult::noSuchMember();
    if (path == QLatin1String("memo.clear") || path == QLatin1String("lines.clear")) {
        setText(lo, QString());
    } else if (path == QLatin1String("memo.add") || path == QLatin1String("lines.add")) {
        if (args.size() != 1)
            return ScriptHostResult::badValue(QStringLiteral("추가할 줄 하나가 필요합니다"));
        // Built from the raw source so expressions stay unevaluated. Example: text "a" plus
        // add("b") becomes "a\r\nb", while an empty text becomes just "b".
        const QString now = sourceText(lo);
        setText(lo, now.isEmpty() ? args[0].toString()
                                  : now + QStringLiteral("\r\n") + args[0].toString());
    } else {
        return ScriptHostResult::noSuchMember();
    }
    return ScriptHostResult::ok();
}

ScriptHostResult ScriptObjects::loadPicture(LiveObject& lo, const QVariantList& args)
{
    // Exactly one string argument is needed; a number is refused rather than converted.
    if (args.size() != 1 || args[0].typeId() != QMetaType::QString)
        return ScriptHostResult::badValue(QStringLiteral("파일 이름이 필요합니다"));
    const QString name = args[0].toString().trimmed();
    // Only picture files are read: the path is taken as it is, relative to the template.
    const QFileInfo info(QDir(m_folder.isEmpty() ? QDir::currentPath() : m_folder), name);
    // An absolute name is used as given; a relative one is joined to the template folder, or to
    // the current directory when no folder was given.
    const QString path = info.absoluteFilePath();
    // Each file is decoded once per run, and later loads of the same absolute path reuse its image
    // index; failures are not cached and are tried again.
    auto it = m_pictures.constFind(path);
    if (it == m_pictures.constEnd()) {
        if (name.isEmpty() || !info.isFile())
            return ScriptHostResult::failed(QStringLiteral("그림 파일이 없습니다: %1").arg(name));
        QImageReader reader(path);
        QImage image;
        if (!reader.read(&image))
            return ScriptHostResult::failed(QStringLiteral("그림 파일을 읽을 수 없습니다: %1 (%2)")
                                                .arg(name, reader.errorString()));
        // The image goes to the end of the output list, so its index is the new size minus one.
        m_out->images.push_back(std::move(image));
        it = m_pictures.insert(path, int(m_out->images.size()) - 1);
    }
    lo.image = *it;
    return ScriptHostResult::ok();
}

ObjectView ScriptObjects::view(LiveObject& lo)
{
    const ReportObject& o = lo.object();
    // The style index is looked up only after a change that affects style; otherwise the cached
    // index, first taken from the compiled object, is used.
    if (lo.styleStale) {
        lo.style = m_out->styleIndex(itemStyleOf(o));
        lo.styleStale = false;
    }
    ObjectView v;
    v.object = &o;
    v.text = &lo.compiledText();
    v.style = lo.style;
    v.image = lo.image;
    v.shown = o.visible;
    v.totalPages = lo.text ? lo.text->usesTotalPages : lo.compiled->usesTotalPages;
    return v;
}

void ScriptObjects::beginPrint(const CompiledBand& cb)
{
    // Prints nest; the back of the stack is the innermost print, which setText searches from.
    m_printing.push_back({&cb, {}});
}

void ScriptObjects::endPrint()
{
    // Must pair with the latest beginPrint.
    Print& p = m_printing.back();
    // Saved texts are put back newest first; since setText saves each object once per print, each
    // object gets the text it had at beginPrint.
    for (auto t = p.texts.rbegin(); t != p.texts.rend(); ++t)
        m_objects[t->first].text = std::move(t->second);
    // Every object of the band drops its printed text, so later reads evaluate again.
    for (const CompiledObject& co : p.band->objects) {
        LiveObject& o = m_objects[co.script];
        o.printed = false;
        o.printedText.clear();
    }
    m_printing.pop_back();
}

void ScriptObjects::restore(const State& s)
{
    // Only the live bands and objects are replaced; the text cache, pictures, print stack and
    // total-pages flag keep their current values.
    m_bands = s.bands;
    m_objects = s.objects;
}

} // namespace orvel::report::prepare
