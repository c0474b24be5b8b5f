#pragma once

// Internal to preparing: the report's bands and objects as scripts see and change them.

#include "report/prepare/BandSink.h"
#include "report/script/ScriptHost.h"

#include <QHash>
#include <deque>
#include <memory>

namespace orvel::report::prepare
{

/// A memo text a script set, compiled once.
struct ScriptText {
    QString source;
    TextTemplate compiled;
    bool usesTotalPages = false;
    bool computesWithTotalPages = false;
};

/// One template object during a run: the template's values until a script changes them.
struct LiveObject {
    const CompiledObject* compiled = nullptr;
    const CompiledBand* band = nullptr;
    std::shared_ptr<ReportObject> changed;  // a copy holding the script's changes; null: none
    std::shared_ptr<const ScriptText> text; // a text a script set; null: the template's
    int style = 0;
    int image = -1;
    bool styleStale = false;
    bool printed = false; // printedText is its text in the print of its band going on
    QString printedText;
    int onBeforePrint = -1; // handler routines; -1: none
    int onAfterPrint = -1;

    const ReportObject& object() const { return changed ? *changed : *compiled->object; }
    const TextTemplate& compiledText() const { return text ? text->compiled : compiled->text; }
};

/// One template band during a run.
struct LiveBand {
    const CompiledBand* compiled = nullptr;
    bool visible = true;
    double height = 0;
    int onBeforePrint = -1; // handler routines; -1: none
    int onAfterPrint = -1;
    int onAfterData = -1;
    std::shared_ptr<BandPrint> spare; // its last print, used again once no band holds it
};

/// The bands and objects of every template page by handle (bands first, then objects),
/// with what scripts changed: properties read and set by path, methods, and the state a
/// print of a band sees. A change stays for the rest of the run, except texts, which the
/// band's print gives back (see ScriptEvents).
class ScriptObjects
{
public:
    /// Numbers the compiled bands and objects of the plans (their script fields).
    /// Pictures a script loads go into out; relative paths start at templateFolder.
    ScriptObjects(std::deque<BandPlan>& plans, PreparedReport* out, QString templateFolder);

    /// A band's or object's handle by name ignoring case, -1 when none.
    int find(const QString& name) const;
    bool contains(int handle) const { return handle >= 0 && handle < count(); }
    int count() const { return int(m_bands.size() + m_objects.size()); }
    /// The band of a handle; nullptr for an object.
    const CompiledBand* bandOf(int handle) const;

    int handleOf(const CompiledBand& cb) const { return cb.script; }
    int handleOf(const CompiledObject& co) const { return int(m_bands.size()) + co.script; }
    LiveBand& band(const CompiledBand& cb) { return m_bands[cb.script]; }
    LiveObject& object(const CompiledObject& co) { return m_objects[co.script]; }
    std::vector<LiveBand>& bands() { return m_bands; }
    std::vector<LiveObject>& objects() { return m_objects; }

    /// Properties by lower-case path ("visible", "font.color" ...). Reading an object's
    /// text gives it as it prints: its expressions evaluated with row.
    ScriptHostResult get(int handle, const QString& path, const ExpressionContext& row,
                         QVariant& value);
    ScriptHostResult set(int handle, const QString& path, const QVariant& value);
    /// Methods: "picture.loadfromfile", "memo.clear", "memo.add" ("lines." too).
    ScriptHostResult call(int handle, const QString& path, const QVariantList& args);

    /// The object as its coming print shows it, its style brought up to date.
    ObjectView view(LiveObject& o);

    /// A band's print begins: a text set for one of its objects from now on holds for this
    /// print only.
    void beginPrint(const CompiledBand& cb);
    /// The print begun last ends: its band's objects get back the texts they had before.
    void endPrint();

    /// Every band and object as it is: a pass of the layout starts again from a state.
    struct State {
        std::vector<LiveBand> bands;
        std::vector<LiveObject> objects;
    };
    State state() const { return {m_bands, m_objects}; }
    void restore(const State& s);

    /// Whether a text a script set computes with the page total (another pass needs it).
    bool textsComputeWithTotalPages() const { return m_textsComputeWithTotalPages; }

private:
    ScriptHostResult getBand(LiveBand& b, const QString& path, QVariant& value) const;
    ScriptHostResult setBand(LiveBand& b, const QString& path, const QVariant& value);
    ScriptHostResult getObject(LiveObject& o, const QString& path, const ExpressionContext& row,
                               QVariant& value) const;
    ScriptHostResult setObject(LiveObject& o, const QString& path, const QVariant& value);
    /// The object to change: copied first when a print still shows the current one.
    static ReportObject& edit(LiveObject& o);
    void setText(LiveObject& o, const QString& text);
    QString sourceText(const LiveObject& o) const;
    ScriptHostResult loadPicture(LiveObject& o, const QVariantList& args);

    std::vector<LiveBand> m_bands;
    std::vector<LiveObject> m_objects;
    QHash<QString, int> m_byName;
    PreparedReport* m_out;
    QString m_folder;
    QHash<QString, std::shared_ptr<const ScriptText>> m_textCache;
    QHash<QString, int> m_pictures; // image index by absolute path
    struct Print {
        const CompiledBand* band;
        std::vector<std::pair<int, std::shared_ptr<const ScriptText>>> texts; // before it
    };
    std::vector<Print> m_printing; // innermost last
    bool m_textsComputeWithTotalPages = false;
};

} // namespace orvel::report::prepare
