/*
 * Builds a set of toggles from labelled pointers to bool members, so one template serves any store
 * whose `Values` has an `enabled` field. A click writes to the store, and the watcher copies the
 * store's values back into the toggles. The store therefore holds the truth, and a toggle merely
 * shows it.
 */
#pragma once

#include "ui/kit/Pane.h"
#include "ui/kit/Toggle.h"

namespace corvantine {

/// An alert channel's master switch and, while that is on, a check box for each kind of alert.
template <typename Store>
class AlertSwitches : public Pane
{
public:
    using Field = bool Store::Values::*;

    struct Category {
        QString label;
        Field field;
    };

    AlertSwitches(Store& store, const QList<Category>& categories)
    {
        Column boxes{{.spacing = 4, .padding = {20, 0, 0, 0}}};
        for (const Category& category : categories)
            boxes.add(bound<CheckBox>(store, category));
        auto* details = new Pane(boxes);
        setContent(Column{bound<Switch>(store, {u"Master enable"_s, &Store::Values::enabled}), details});

        watch({&store}, [this, &store, details] {
            for (const auto& [toggle, field] : std::as_const(m_toggles))
                toggle->setChecked(store.values().*field);
            details->setVisible(store.values().enabled);
        });
    }

private:
    template <typename Kind>
    Toggle* bound(Store& store, const Category& category)
    {
        // The field is captured by value because `category` can be a temporary, as it is for the
        // master switch, and would be gone by the time of a click.
        auto* toggle = new Kind(
            category.label, [&store, field = category.field](bool on) { store.set(field, on); }, Font::meta);
        m_toggles.append({toggle, category.field});
        return toggle;
    }

    QList<std::pair<Toggle*, Field>> m_toggles;
};

} // namespace corvantine
