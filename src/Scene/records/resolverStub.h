#pragma once
// Stand-in until the resolver lands.
struct ResolvedGame {};
