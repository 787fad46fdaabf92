/*
 * Turns an icon, a size, a colour and a scale into a tinted pixmap, drawn from an SVG resource and
 * kept in Qt's global pixmap cache. The enumerator is first mapped to a file name, which serves
 * both the cache key and the resource path. On a miss the shape is rendered, recoloured, marked
 * with its scale and stored. As QPixmapCache belongs to the main thread, so does this code.
 */
#include "ui/kit/Icon.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace corvantine {

namespace {

// cmake/Icons.cmake reads these file names.
QString iconFile(Icon icon)
{
    // Enumerators and files often differ in name, so go by this table: branch, for one, shows
    // signpost-split.svg. Without a default case, a compiler can warn when a new enumerator has no
    // entry here.
    switch (icon) {
    case Icon::none: break;
    case Icon::activity: return u"activity.svg"_s;
    case Icon::arrowDownRight: return u"arrow-down-right.svg"_s;
    case Icon::arrowRight: return u"arrow-right.svg"_s;
    case Icon::arrowUpRight: return u"arrow-up-right.svg"_s;
    case Icon::barChart: return u"bar-chart.svg"_s;
    case Icon::bell: return u"bell.svg"_s;
    case Icon::bellFill: return u"bell-fill.svg"_s;
    case Icon::bolt: return u"lightning-charge.svg"_s;
    case Icon::book: return u"book.svg"_s;
    case Icon::branch: return u"signpost-split.svg"_s;
    case Icon::briefcase: return u"briefcase.svg"_s;
    case Icon::broadcast: return u"broadcast.svg"_s;
    case Icon::calendar: return u"calendar3.svg"_s;
    case Icon::cartMinus: return u"cart-dash-fill.svg"_s;
    case Icon::cartPlus: return u"cart-plus.svg"_s;
    case Icon::chat: return u"chat-dots.svg"_s;
    case Icon::chatFill: return u"chat-dots-fill.svg"_s;
    case Icon::check: return u"check-lg.svg"_s;
    case Icon::checkCircle: return u"check-circle.svg"_s;
    case Icon::checkCircleFill: return u"check-circle-fill.svg"_s;
    case Icon::chevronDown: return u"chevron-down.svg"_s;
    case Icon::chevronRight: return u"chevron-right.svg"_s;
    case Icon::clock: return u"clock.svg"_s;
    case Icon::close: return u"x-lg.svg"_s;
    case Icon::closeCircleFill: return u"x-circle-fill.svg"_s;
    case Icon::closeOctagonFill: return u"x-octagon-fill.svg"_s;
    case Icon::copy: return u"clipboard.svg"_s;
    case Icon::dollar: return u"coin.svg"_s;
    case Icon::download: return u"arrow-down-circle.svg"_s;
    case Icon::envelope: return u"envelope-fill.svg"_s;
    case Icon::eye: return u"eye.svg"_s;
    case Icon::eyeSlash: return u"eye-slash.svg"_s;
    case Icon::gear: return u"gear.svg"_s;
    case Icon::gearFill: return u"gear-fill.svg"_s;
    case Icon::hourglass: return u"hourglass-split.svg"_s;
    case Icon::house: return u"house.svg"_s;
    case Icon::info: return u"info-circle.svg"_s;
    case Icon::infoFill: return u"info-circle-fill.svg"_s;
    case Icon::layers: return u"layers.svg"_s;
    case Icon::layersFill: return u"layers-fill.svg"_s;
    case Icon::lineChart: return u"graph-up.svg"_s;
    case Icon::link: return u"link-45deg.svg"_s;
    case Icon::list: return u"list-ul.svg"_s;
    case Icon::listCard: return u"card-list.svg"_s;
    case Icon::lockShield: return u"shield-lock-fill.svg"_s;
    case Icon::log: return u"journal-text.svg"_s;
    case Icon::minus: return u"dash-lg.svg"_s;
    case Icon::pauseCircle: return u"pause-circle.svg"_s;
    case Icon::play: return u"play-fill.svg"_s;
    case Icon::playCircle: return u"play-circle-fill.svg"_s;
    case Icon::plus: return u"plus-lg.svg"_s;
    case Icon::plusSquare: return u"plus-square.svg"_s;
    case Icon::refresh: return u"arrow-clockwise.svg"_s;
    case Icon::save: return u"box-arrow-in-down.svg"_s;
    case Icon::seal: return u"patch-check.svg"_s;
    case Icon::sealFill: return u"patch-check-fill.svg"_s;
    case Icon::search: return u"search.svg"_s;
    case Icon::send: return u"send.svg"_s;
    case Icon::share: return u"box-arrow-up.svg"_s;
    case Icon::shield: return u"shield.svg"_s;
    case Icon::shieldHalf: return u"shield-shaded.svg"_s;
    case Icon::sort: return u"arrow-down-up.svg"_s;
    case Icon::sparkles: return u"stars.svg"_s;
    case Icon::star: return u"star.svg"_s;
    case Icon::starFill: return u"star-fill.svg"_s;
    case Icon::stopCircle: return u"stop-circle.svg"_s;
    case Icon::stopSign: return u"exclamation-octagon-fill.svg"_s;
    case Icon::swap: return u"arrow-left-right.svg"_s;
    case Icon::sync: return u"arrow-repeat.svg"_s;
    case Icon::target: return u"bullseye.svg"_s;
    case Icon::trash: return u"trash.svg"_s;
    case Icon::trend: return u"graph-up-arrow.svg"_s;
    case Icon::trophy: return u"trophy.svg"_s;
    case Icon::warning: return u"exclamation-triangle.svg"_s;
    case Icon::warningFill: return u"exclamation-triangle-fill.svg"_s;
    }
    // Reached for Icon::none, which iconPixmap turns away before it asks for a name.
    return {};
}

} // namespace

QPixmap iconPixmap(Icon icon, int size, const Ink& color, qreal scale)
{
    // No icon gives a null pixmap, and neither the cache nor the renderer is touched.
    if (icon == Icon::none)
        return {};
    // The side is in device pixels: size 14 at scale 1.5 gives 21.
    const int side = qRound(size * scale);
    // Both size and side are needed. Size 14 at scale 2 and size 28 at scale 1 are each 28 pixels
    // wide, but carry different pixel ratios. The colour goes in with its alpha, as the tint is
    // part of the stored picture.
    const QString key = u"icon %1 %2 %3 %4"_s.arg(iconFile(icon)).arg(size).arg(side).arg(color.rgba());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;

    pixmap = QPixmap(side, side);
    // A new pixmap has undefined content, and the tinting below relies on everything outside the
    // shape being transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QSvgRenderer(u":/icons/"_s + iconFile(icon)).render(&painter);
    // SourceIn keeps the alpha already drawn and replaces the colour, so the fill tints only the
    // shape, smooth edges included. The colours within the SVG don't matter.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    // Set only after drawing, so that the rendering and the fill work in plain device pixels. From
    // here on a 28 pixel pixmap at scale 2 counts as 14 wide.
    pixmap.setDevicePixelRatio(scale);
    // The cache may drop the entry at any time; the next call then draws it again.
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace corvantine
