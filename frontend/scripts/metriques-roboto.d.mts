import type { MetriquesPolice } from "../documents/a4/mise-en-page/metriques-roboto.ts";

export function metriquesRoboto(): { normal: MetriquesPolice; gras: MetriquesPolice };
