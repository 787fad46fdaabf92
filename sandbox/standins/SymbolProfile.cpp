/*
 * Gives each symbol fixed figures for price, volatility and volume, and derives beta, liquidity
 * rating and strike step from them. of() reduces the symbol to its root, looks that up among
 * stocks and then baskets, and otherwise draws figures from noise seeded by the root. The same
 * name therefore gets the same figures every time, with nothing stored.
 */
#include "standins/SymbolProfile.h"

#include "standins/SeededNoise.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace corvantine {

namespace {

// The same as the volatility of SPY and SPX below, which gives both a beta of exactly 1. Change
// them together.
constexpr double broadMarketVolatility = 0.16;

const QHash<QStringView, SymbolProfile>& wellKnownStocks()
{
    // Each row is price, volatility and volume; kind and correlation keep their defaults, stock
    // and 0.5. The keys are views, which is sound only because they point at string literals.
    static const QHash<QStringView, SymbolProfile> profiles{
        {u"AAPL", {260, 0.27, 50}}, {u"ABBV", {225, 0.25, 6}},   {u"ABNB", {125, 0.36, 5}},  {u"ADBE", {340, 0.36, 4}},
        {u"AMAT", {225, 0.42, 7}},  {u"AMC", {3, 0.85, 12}},     {u"AMD", {220, 0.54, 48}},  {u"AMZN", {230, 0.33, 44}},
        {u"ARM", {145, 0.56, 5}},   {u"AVGO", {345, 0.47, 22}},  {u"BA", {205, 0.35, 8}},    {u"BABA", {160, 0.42, 16}},
        {u"BAC", {52, 0.25, 37}},   {u"CAT", {540, 0.32, 3}},    {u"COIN", {300, 0.66, 9}},  {u"COST", {920, 0.22, 2}},
        {u"CRM", {245, 0.35, 7}},   {u"CVX", {155, 0.23, 8}},    {u"DE", {470, 0.28, 1.4}},  {u"DIS", {110, 0.27, 9}},
        {u"F", {13, 0.32, 70}},     {u"FDX", {260, 0.32, 2}},    {u"GE", {300, 0.31, 4}},    {u"GM", {68, 0.33, 9}},
        {u"GME", {23, 0.62, 8}},    {u"GOOGL", {280, 0.34, 35}}, {u"GS", {790, 0.29, 2}},    {u"HD", {375, 0.25, 4}},
        {u"HOOD", {125, 0.68, 34}}, {u"IBM", {295, 0.3, 5}},     {u"INTC", {37, 0.55, 100}}, {u"JD", {31, 0.42, 12}},
        {u"JPM", {305, 0.24, 8}},   {u"LLY", {920, 0.35, 4}},    {u"MA", {555, 0.22, 3}},    {u"MARA", {15, 0.88, 52}},
        {u"MCD", {305, 0.18, 3}},   {u"META", {660, 0.35, 15}},  {u"MRNA", {26, 0.7, 10}},   {u"MS", {162, 0.28, 5}},
        {u"MSFT", {505, 0.24, 22}}, {u"MSTR", {240, 0.74, 13}},  {u"MU", {215, 0.62, 24}},   {u"NFLX", {112, 0.35, 40}},
        {u"NKE", {66, 0.38, 12}},   {u"NVDA", {185, 0.45, 185}}, {u"ORCL", {240, 0.52, 21}}, {u"OXY", {42, 0.32, 10}},
        {u"PDD", {130, 0.38, 7}},   {u"PFE", {25, 0.25, 62}},    {u"PLTR", {175, 0.58, 56}}, {u"PYPL", {66, 0.37, 14}},
        {u"QCOM", {170, 0.36, 9}},  {u"RBLX", {108, 0.55, 8}},   {u"RIOT", {17, 0.9, 26}},   {u"RIVN", {15, 0.64, 44}},
        {u"ROKU", {100, 0.52, 3}},  {u"SBUX", {85, 0.31, 9}},    {u"SHOP", {155, 0.52, 9}},  {u"SNOW", {250, 0.5, 5}},
        {u"SOFI", {28, 0.64, 68}},  {u"SPOT", {640, 0.42, 2}},   {u"SQ", {70, 0.5, 7}},      {u"TSLA", {420, 0.56, 86}},
        {u"TSM", {285, 0.39, 13}},  {u"UBER", {92, 0.36, 17}},   {u"UNH", {330, 0.35, 8}},   {u"UPS", {95, 0.29, 8}},
        {u"V", {335, 0.22, 6}},     {u"WFC", {85, 0.27, 15}},    {u"WMT", {103, 0.24, 16}},  {u"XOM", {116, 0.22, 14}},
    };
    return profiles;
}

const QHash<QStringView, SymbolProfile>& wellKnownBaskets()
{
    using Kind = SymbolProfile::Kind;
    // These rows add kind and correlation. Keys are roots, so the future stands without its slash.
    // The indices have volume 0, which puts them at the lowest liquidity rating.
    static const QHash<QStringView, SymbolProfile> profiles{
        {u"DIA", {470, 0.15, 6, Kind::fund, 0.92}}, {u"GLD", {370, 0.2, 14, Kind::fund, 0.1}},
        {u"IWM", {240, 0.23, 40, Kind::fund, 0.8}}, {u"QQQ", {605, 0.21, 55, Kind::fund, 0.94}},
        {u"SPY", {670, 0.16, 78, Kind::fund, 1}},   {u"TLT", {90, 0.12, 34, Kind::fund, -0.2}},
        {u"XLE", {89, 0.23, 14, Kind::fund, 0.45}}, {u"XLF", {53, 0.18, 38, Kind::fund, 0.75}},
        {u"XLK", {285, 0.25, 9, Kind::fund, 0.9}},  {u"SPX", {6720, 0.16, 0, Kind::index, 1}},
        {u"VIX", {18, 0.8, 0, Kind::index, -0.9}},  {u"MES", {6745, 0.16, 1.3, Kind::future, 1}},
    };
    return profiles;
}

} // namespace

SymbolProfile SymbolProfile::of(const QString& symbol)
{
    const QString root = rootOf(symbol);
    // Branching by root rather than by symbol gives all months of an unlisted future the same
    // figures. The numbers passed to uniform() keep the three draws apart.
    const SeededNoise noise = SeededNoise(0).branch(root);
    // The price is spread by ratio, not evenly: a draw of 0 gives 20, 0.5 about 77, and 1 would
    // give 300. Cheap symbols are thus more common than dear ones.
    const SymbolProfile madeUp{.price = 20 * std::pow(15, noise.uniform(0)),
                               .volatility = 0.2 + 0.4 * noise.uniform(1),
                               .volume = 1 + 12 * noise.uniform(2),
                               .kind = symbol.startsWith(u'/') ? Kind::future : Kind::stock};
    // The made-up profile is only the last fallback, though it is worked out on every call.
    return wellKnownStocks().value(root, wellKnownBaskets().value(root, madeUp));
}

QString SymbolProfile::rootOf(const QString& symbol)
{
    // A month letter, one or two digits of the year and perhaps an exchange, at the very end.
    // "/MESZ25:XCME" and "/MESZ5" both become "MES"; "/MES" has no digits and only loses its
    // slash. An exchange without a month before it is not removed.
    static const QRegularExpression monthAndExchange(uR"([FGHJKMNQUVXZ]\d\d?(:[A-Z]{1,8})?$)"_s);
    // Raised to capitals first, since both the pattern and the table keys know only those.
    const QString upper = symbol.toUpper();
    return upper.startsWith(u'/') ? upper.mid(1).remove(monthAndExchange) : upper;
}

double SymbolProfile::beta() const
{
    // NVDA, at 0.5 and 0.45, gets about 1.41; TLT, at -0.2 and 0.12, gets -0.15.
    return correlation * volatility / broadMarketVolatility;
}

int SymbolProfile::liquidityRating() const
{
    // Price times millions of units: AAPL makes 260 * 50 = 13000 and rates 4, GM 68 * 9 = 612 and
    // rates 3, AMC 3 * 12 = 36 and rates 2.
    const double millionsTraded = price * volume;
    if (millionsTraded >= 1000)
        return 4;
    return millionsTraded >= 200 ? 3 : 2;
}

double SymbolProfile::strikeStep() const
{
    // The limits must rise, as the first one above the price wins. A price equal to a limit falls
    // into the next band: 49.99 gives 0.5 and 50 gives 1. From 1000 up the step is 25.
    constexpr std::pair<double, double> stepBelow[] = {{50, 0.5}, {150, 1}, {400, 2.5}, {1000, 5}};
    for (const auto& [limit, step] : stepBelow) {
        if (price < limit)
            return step;
    }
    return 25;
}

} // namespace corvantine
