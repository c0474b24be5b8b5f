/*
 * Splits a command's arguments in one pass into positional arguments and named options, keeping
 * the options in the order given so that has, value and inOrder all scan the same list. The pass
 * stops at the first mistake, leaving its message in m_error along with whatever was read before
 * it.
 */
#include "tools/CommandOptions.h"

namespace orvel::tools
{

CommandOptions CommandOptions::parse(const QStringList& args, const Names& names)
{
    CommandOptions o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Any argument not starting with "--" is positional, wherever it stands.
        if (!a.startsWith(QLatin1String("--"))) {
            o.m_positional << a;
            continue;
        }
        const QString name = a.mid(2);
        const bool flag = names.flags.contains(name);
        if (!flag && !names.single.contains(name) && !names.repeatable.contains(name)) {
            o.m_error = QStringLiteral("unknown option %1").arg(a);
            return o;
        }
        // Checked before the option is stored, so "--out a --out b" fails at the second one.
        if (!names.repeatable.contains(name) && o.has(name)) {
            o.m_error = QStringLiteral("option %1 is given twice").arg(a);
            return o;
        }
        if (flag) {
            o.m_options.emplace_back(name, QString());
            continue;
        }
        if (i + 1 >= args.size()) {
            o.m_error = QStringLiteral("option %1 needs a value").arg(a);
            return o;
        }
        // The next argument is taken as the value even when it starts with "--"; the ++i keeps it
        // from being read as an option.
        o.m_options.emplace_back(name, args[++i]);
    }
    return o;
}

bool CommandOptions::has(const QString& name) const
{
    for (const auto& option : m_options)
        if (option.first == name)
            return true;
    return false;
}

QString CommandOptions::value(const QString& name, const QString& fallback) const
{
    // The first occurrence wins; a repeatable option needs inOrder to see every value.
    for (const auto& option : m_options)
        if (option.first == name)
            return option.second;
    return fallback;
}

std::vector<std::pair<QString, QString>> CommandOptions::inOrder(const QStringList& names) const
{
    std::vector<std::pair<QString, QString>> found;
    for (const auto& option : m_options)
        if (names.contains(option.first))
            found.push_back(option);
    return found;
}

} // namespace orvel::tools
