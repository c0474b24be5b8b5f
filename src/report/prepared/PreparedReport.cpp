#include "report/prepared/PreparedReport.h"

namespace orvel::report
{

namespace
{

// Equal styles hash equal: only fields compared by value, colours by their rgba.
size_t hashOf(const ItemStyle& s)
{
    const FontSpec& f = s.font;
    return qHashMulti(0, f.name, f.pixelHeight, f.style, f.color.rgba(), f.charset, int(s.hAlign),
                      int(s.vAlign), s.wordWrap, s.fill.rgba(), s.frame.sides, s.frame.color.rgba(),
                      s.frame.style, s.rotation, s.variant, s.options, int(s.format.kind),
                      s.format.formatString);
}

} // namespace

int PreparedReport::styleIndex(const ItemStyle& style)
{
    // Scripts change fonts and colours row by row, so a report may gather many styles: they
    // are found through a hash. Styles appended elsewhere (reading a file) are indexed here
    // on the next call.
    if (m_indexedStyles > styles.size()) {
        m_styleLookup.clear();
        m_indexedStyles = 0;
    }
    for (; m_indexedStyles < styles.size(); ++m_indexedStyles)
        m_styleLookup.insert(hashOf(styles[m_indexedStyles]), int(m_indexedStyles));
    const size_t key = hashOf(style);
    int found = -1;
    for (auto it = m_styleLookup.constFind(key); it != m_styleLookup.cend() && it.key() == key;
         ++it)
        if (*it > found && styles[*it] == style)
            found = *it;
    if (found >= 0)
        return found;
    styles.push_back(style);
    m_styleLookup.insert(key, int(styles.size()) - 1);
    m_indexedStyles = styles.size();
    return int(styles.size()) - 1;
}

} // namespace orvel::report
