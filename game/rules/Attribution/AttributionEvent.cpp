/*
 * Turns a conversion event into its debug-table label with a switch that has no default, so other
 * values reach the empty string at the end.
 */
#include "game/rules/Attribution/AttributionEvent.h"

std::string ToGraphName(AttributionEvent attributionEvent) {
    switch (attributionEvent) {
        case AttributionEvent::SessionCount:
            return "0";
        case AttributionEvent::RevenueLte199:
            return "<=1.99$";
        case AttributionEvent::RevenueLte399:
            return ">1.99$<=3.99$";
        case AttributionEvent::RevenueGt399:
            return ">3.99$";
    }
    return "";
}
