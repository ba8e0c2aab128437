// The rule areas linked into the engine library join the normal command's roster.
#include "engine/com/rule_areas.h"

#if FERROLINT_HAVE_GRAMMAR_RULES
#include "engine/rules/grammar/grammar_rules.h"
#endif
#if FERROLINT_HAVE_NOTATION_RULES
#include "engine/rules/notation/notation_rules.h"
#endif
#if FERROLINT_HAVE_STYLE_RULES
#include "engine/rules/style/style_rules.h"
#endif

namespace zmprf::com {

void registerRuleAreas() {
    static const bool registered = [] {
#if FERROLINT_HAVE_GRAMMAR_RULES
        registerGrammarRules();
#endif
#if FERROLINT_HAVE_NOTATION_RULES
        registerNotationRules();
#endif
#if FERROLINT_HAVE_STYLE_RULES
        registerStyleRules();
#endif
        return true;
    }();
    (void)registered;
}

}  // namespace zmprf::com
